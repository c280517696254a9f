/*
 * Steps firework effects through frames on a test stage and checks when and where they burst,
 * which sound they ask for and when they are gone. The fixture puts a recording sound player on
 * the stage; each test builds fireworks from the content template, arms them with init and
 * advances frames. A burst is read from the scene itself: it has happened once a MovieClip exists
 * below the firework's node.
 */
#include <vector>

#include "content/EffectTemplates.h"
#include "core/display/MovieClip.h"
#include "core/particle/FireCracker.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "sound/SoundManage.h"
#include "support/DisplayFixture.h"

namespace {

using Corvane::Core::Particle::FireCracker;

// A sound player that records what it is asked to play.
class RecordingPlayer : public duolink::SoundManage {
public:
    void PlaySound(std::int32_t id, float v, float wait, float delay) override {
        // Noted before the base class runs, so a request is on record whatever the base then does
        // with that id.
        played.push_back({id, wait});
        SoundManage::PlaySound(id, v, wait, delay);
    }
    struct Play {
        int id;
        float wait;
    };
    std::vector<Play> played;
};

class FireCrackerTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // A fixed seed makes whatever is drawn from engine::Random repeat from run to run.
        engine::Random::seed(3);
        engine::Node* s = engine::Node::create("Sound");
        s->addComponent<engine::AudioSource>();
        player = s->addComponent<RecordingPlayer>();
        stage->Sound = player;
    }
    FireCracker* firework() {
        auto* f = duolink::content::fireCrackerTemplate().instantiate(nullptr)->getComponent<FireCracker>();
        stage->addChild(f);
        return f;
    }
    static bool burst(FireCracker* f) {
        return !f->node()->getComponentsInChildren<Corvane::Core::Display::MovieClip>().empty();
    }
    RecordingPlayer* player = nullptr;
};

TEST_F(FireCrackerTest, StaggeredFireworksBurstInOrderAndAreGoneTwoSecondsLater) {
    std::vector<FireCracker*> fs{firework(), firework(), firework()};
    const float delays[] = {0, 0.5f, 1};
    // A Ref turns false once its firework is destroyed, while the raw pointers in fs would dangle.
    // That is why the loop tests alive[i] before it calls burst(fs[i]).
    std::vector<engine::Ref<FireCracker>> alive;
    for (size_t i = 0; i < 3; ++i) {
        fs[i]->init(delays[i], static_cast<int>(i) - 2);
        alive.emplace_back(fs[i]);
    }
    std::vector<int> order;
    std::vector<double> burstAt(3, -1), goneAt(3, -1);
    // The last firework waits 1 second and lives 2 more, so it is gone at about 3 and the loop
    // leaves a margin.
    while (engine::Time::time() < 4.5) {
        frame();
        for (size_t i = 0; i < 3; ++i) {
            if (burstAt[i] < 0 && alive[i] && burst(fs[i])) {
                burstAt[i] = engine::Time::time();
                order.push_back(static_cast<int>(i));
            }
            if (goneAt[i] < 0 && !alive[i]) goneAt[i] = engine::Time::time();
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(burstAt[i], delays[i], 0.05) << i;
        EXPECT_NEAR(goneAt[i] - burstAt[i], 2, 0.05) << i;
    }
    ASSERT_EQ(player->played.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(player->played[i].id, static_cast<int>(i) - 2);
        EXPECT_FLOAT_EQ(player->played[i].wait, 0.4f);
    }
}

TEST_F(FireCrackerTest, BurstLandsInItsAreaOnTheGroundLayer) {
    for (int i = 0; i < 5; ++i) {
        FireCracker* f = firework();
        f->init(0, 3);
        frames(3);
        ASSERT_TRUE(burst(f));
        EXPECT_GE(f->x(), 30);
        EXPECT_LE(f->x(), 449);
        EXPECT_GE(f->y(), 40);
        EXPECT_LE(f->y(), 299);
        auto* r = f->node()->getComponentsInChildren<engine::SpriteRenderer>().front();
        EXPECT_EQ(r->sortingLayerName, "GroundLayer");
        EXPECT_EQ(r->sortingOrder, 9);
    }
}

TEST_F(FireCrackerTest, ArmingAgainKeepsTheFirstDelayAndBurstsOnce) {
    FireCracker* f = firework();
    f->init(1, 3);
    frames(30);
    // The first delay is still running here. Had this call restarted the wait, no burst would come
    // before the loop ends at 1.6 and the variable at would stay -1.
    f->init(5, 3);
    double at = -1;
    while (engine::Time::time() < 1.6) {
        frame();
        if (at < 0 && burst(f)) at = engine::Time::time();
    }
    EXPECT_NEAR(at, 1, 0.05);
    EXPECT_EQ(player->played.size(), 1u);
}

}  // namespace
