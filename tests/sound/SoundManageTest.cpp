/*
 * Steps the sound effect player through frames on a manual clock and counts the plays on its
 * AudioSource, then runs the content's real players on the dummy driver. PlaySound takes an id, a
 * volume, a wait and a delay: a wait sounds at once and then blocks the id, a delay postpones the
 * sound. Requests with either one sit in WaitHash, which frames service until it is empty;
 * requests with neither bypass it. Time passes only as the tests run frames, so each check depends
 * on how far the clock was advanced before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "content/Sounds.h"
#include "core/display/Stage.h"
#include "data/GameConfig.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"
#include "engine/app/Frame.h"

using duolink::GameConfig;
using duolink::SoundManage;

namespace {

class SoundManageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is static and shared by all tests, so it is reset before anything here can
        // stamp a time.
        engine::Time::useManualClock();
        engine::Time::reset();
        engine::Node* n = engine::Node::create("Sound");
        source = n->addComponent<engine::AudioSource>();
        player = n->addComponent<SoundManage>();
        // 441 samples at 44100 Hz make a 10 ms clip. All ids share it, because these tests count
        // plays and do not look at which clip sounded.
        auto clip = engine::AudioClip::fromSamples(std::vector<float>(441, 0.1f), 44100, "clip");
        for (auto* f : {&player->Fireworks1Clip, &player->Fireworks2Clip, &player->Fireworks3Clip,
                        &player->ButtonClip, &player->NewhighSclip, &player->ClickClip, &player->DismissClip,
                        &player->BombClip, &player->HintClip, &player->RifrushClip, &player->ErrorClip,
                        &player->HurryClip, &player->LevelClearClip, &player->GameOverClip})
            *f = clip;
        // Off time zero, which the table reads as "not yet stamped".
        frame();
    }

    void frame() {
        engine::runFrame(scene);
    }
    // Steps frames until `seconds` of game time have passed.
    void advance(double seconds) {
        // The small margin keeps rounding in the summed frame times from costing an extra frame.
        // Time can still overshoot by part of a frame, so the tests leave room around their
        // limits.
        double until = engine::Time::time() + seconds - 1e-9;
        while (engine::Time::time() < until) frame();
    }
    // Counts plays started, muted ones included, over the whole life of the source.
    int plays() const { return source->playCount(); }

    engine::Scene scene;
    // Neither pointer owns anything: both are components of the node made in SetUp().
    engine::AudioSource* source = nullptr;
    SoundManage* player = nullptr;
};

TEST_F(SoundManageTest, HurrySoundsAfterItsDelayOnce) {
    const double asked = engine::Time::time();
    player->PlaySound(GameConfig::HurryClip, 1, 0, 0.2f);
    EXPECT_EQ(plays(), 0);
    EXPECT_TRUE(player->hasPending(GameConfig::HurryClip));
    EXPECT_TRUE(player->isFrameRunning());
    advance(0.1);
    player->PlaySound(GameConfig::HurryClip, 1, 0, 0.2f);  // still pending: ignored
    double heard = -1;
    // The frame limit turns a sound that never comes into a failed assertion below instead of an
    // endless loop.
    for (int f = 0; f < 60 && heard < 0; ++f) {
        frame();
        if (plays() > 0) heard = engine::Time::time();
    }
    ASSERT_GE(heard, 0);
    EXPECT_GE(heard - asked, 0.2 - 1e-6);
    // Had the second request at 0.1 s restarted the delay, the sound would come at 0.1 + 0.2 = 0.3
    // s or later. Staying below that shows the first request kept its due time.
    EXPECT_LT(heard - asked, 0.3);
    advance(1);
    EXPECT_EQ(plays(), 1);
    EXPECT_TRUE(player->WaitHash.empty());
    EXPECT_FALSE(player->isFrameRunning());  // stops servicing once empty
}

TEST_F(SoundManageTest, FireworksWaitBlocksTheSameId) {
    struct Case {
        double gap;
        int plays;
    };
    // Against a wait of 0.4 s, a repeat after 0.3 s is swallowed and leaves one play, while one
    // after 0.5 s sounds and makes two.
    const Case cases[] = {{0.3, 1}, {0.5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // The source keeps counting across the cases, so each case measures from its own start.
        int before = plays();
        player->PlaySound(GameConfig::Fireworks3Clip, 1, 0.4f, 0);
        EXPECT_EQ(plays(), before + 1);  // a wait sounds at once
        advance(c.gap);
        player->PlaySound(GameConfig::Fireworks3Clip, 1, 0.4f, 0);
        EXPECT_EQ(plays() - before, c.plays);
        // Another id is not blocked.
        player->PlaySound(GameConfig::Fireworks1Clip, 1, 0.4f, 0);
        EXPECT_EQ(plays() - before, c.plays + 1);
        // Outlasts the 0.4 s waits, so the next case begins with an empty table.
        advance(1);
        EXPECT_TRUE(player->WaitHash.empty());
    }
}

TEST_F(SoundManageTest, PlainRequestsAlwaysSoundAndNeverQueue) {
    // All five fall in the same frame with the same id. With no wait and no delay nothing blocks a
    // repeat, so they give five plays and the click makes six.
    for (int i = 0; i < 5; ++i) player->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
    player->PlaySound(GameConfig::ClickClip, 0.5f, 0, 0);
    EXPECT_EQ(plays(), 6);
    EXPECT_TRUE(player->WaitHash.empty());
    EXPECT_FALSE(player->isFrameRunning());
}

TEST_F(SoundManageTest, IdsOutsideTheTablePlayNothing) {
    for (int id : {-3, 12, 100, -100}) {
        SCOPED_TRACE(id);
        // An unknown id must be refused in all three forms, plain, wait and delay, so that it
        // neither sounds nor leaves an entry in the table.
        player->PlaySound(id, 1, 0, 0);
        player->PlaySound(id, 1, 0.4f, 0);
        player->PlaySound(id, 1, 0, 0.2f);
        EXPECT_EQ(plays(), 0);
        EXPECT_TRUE(player->WaitHash.empty());
        EXPECT_EQ(player->clipFor(id), nullptr);
    }
    for (int id = GameConfig::Fireworks1Clip; id <= GameConfig::GameOverClip; ++id)
        EXPECT_NE(player->clipFor(id), nullptr) << id;
}

// A delayed request with a wait sounds at full volume when due and then
// blocks its id for the wait.
TEST_F(SoundManageTest, DelayThenWait) {
    player->PlaySound(GameConfig::BombClip, 0.3f, 0.5f, 0.2f);
    advance(0.3);
    ASSERT_EQ(plays(), 1);
    ASSERT_EQ(player->WaitHash.size(), 1u);
    // The entry outlives its own sound: the delay is used up and the requested volume of 0.3 has
    // been replaced by 1.
    EXPECT_FLOAT_EQ(player->WaitHash[0].vol, 1);
    EXPECT_FLOAT_EQ(player->WaitHash[0].delayTime, 0);
    // Its delay of 0.01 s would be long over after the next 0.2 s, but the id is still in the
    // table, so the request is dropped.
    player->PlaySound(GameConfig::BombClip, 1, 0, 0.01f);
    advance(0.2);
    EXPECT_EQ(plays(), 1);
    // Brings the time to about 1.0 s after the request, beyond the 0.2 s delay plus the 0.5 s
    // wait.
    advance(0.5);
    EXPECT_TRUE(player->WaitHash.empty());
}

TEST_F(SoundManageTest, OneEntryLeavesPerFrameEventInTableOrder) {
    const int ids[] = {GameConfig::Fireworks2Clip, GameConfig::Fireworks1Clip, GameConfig::Fireworks3Clip};
    // The three waits are equal and start in the same frame, so they run out together. Only the
    // rule of one entry per frame spreads out their removal, and the order 2, 1, 3 must come back
    // as requested.
    for (int id : ids) player->PlaySound(id, 1, 0.1f, 0);
    std::vector<int> left;
    for (int f = 0; f < 120 && !player->WaitHash.empty(); ++f) {
        frame();
        int gone = 0;
        // Notes each id in the first frame that finds it missing; the search in left keeps it from
        // being counted again later.
        for (int id : ids)
            if (!player->hasPending(id) && std::find(left.begin(), left.end(), id) == left.end()) {
                left.push_back(id);
                ++gone;
            }
        EXPECT_LE(gone, 1);
    }
    EXPECT_EQ(left, std::vector<int>(std::begin(ids), std::end(ids)));
}

TEST_F(SoundManageTest, StopSoundDropsThePendingRequest) {
    player->PlaySound(GameConfig::HurryClip, 1, 0, 0.2f);
    player->PlaySound(GameConfig::HintClip, 1, 0, 0.2f);
    player->StopSound(GameConfig::HurryClip);
    EXPECT_FALSE(player->hasPending(GameConfig::HurryClip));
    EXPECT_TRUE(player->isFrameRunning());  // the hint is still pending
    player->StopSound(GameConfig::HintClip);
    EXPECT_FALSE(player->isFrameRunning());
    // Runs well past both 0.2 s delays, so a request that had survived StopSound would be heard
    // here.
    advance(1);
    EXPECT_EQ(plays(), 0);
    player->StopSound(GameConfig::HintClip);  // empty table: harmless
    EXPECT_FALSE(player->isFrameRunning());
}

TEST_F(SoundManageTest, MuteSilencesButKeepsTheTable) {
    player->Mute();
    EXPECT_TRUE(source->mute());
    player->PlaySound(GameConfig::HurryClip, 1, 0, 0.2f);
    advance(0.3);
    EXPECT_EQ(plays(), 1);  // played, silently
    player->UnMute();
    EXPECT_FALSE(source->mute());

    player->PlaySound(GameConfig::HurryClip, 1, 0, 0.2f);
    // Unlike Mute(), Pause() empties the table: the pending request is lost, not postponed, and
    // the play count stays at 1.
    player->Pause();
    EXPECT_TRUE(player->WaitHash.empty());
    EXPECT_FALSE(player->isFrameRunning());
    advance(0.5);
    EXPECT_EQ(plays(), 1);
}

// The content's players on the dummy audio driver: the music loops from
// the first frame and is heard; every effect has its clip.
class SoundContentTest : public ::testing::Test {
protected:
    // The driver has to be chosen before Audio::init(). The final 0 of setenv keeps a value
    // already present in the environment.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Time::useManualClock();
        engine::Time::reset();
        ASSERT_TRUE(engine::Audio::init(false)) << "the dummy audio driver should open";
    }
    void TearDown() override {
        // The scene goes first, so its audio sources are destroyed while the audio system is still
        // up.
        scene.clear();
        engine::Audio::shutdown();
    }
    engine::Scene scene;
};

TEST_F(SoundContentTest, MusicStartsWithTheSceneAndEffectsHaveClips) {
    auto* stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
    duolink::content::attachSoundPlayers(*stage);
    auto* music = dynamic_cast<duolink::MusicManage*>(stage->Music.get());
    auto* sound = dynamic_cast<SoundManage*>(stage->Sound.get());
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    engine::AudioSource* src = music->audioSource();
    ASSERT_NE(src, nullptr);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->loop);

    engine::runFrame(scene);
    EXPECT_TRUE(src->isPlaying());

    engine::Audio::resetOutputPeak();
    // Uses the wall clock, because the synthesis thread runs in real time while the manual clock
    // moves only with frames. Ten seconds limit the wait if no music arrives.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The music is synthesized off the main thread; its source starts in
    // the first frame after the samples arrive.
    while (engine::Audio::outputPeak() <= 0.01f && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Sleeping alone would not do: the source starts in a frame, so frames must keep running
        // while the samples are awaited.
        engine::runFrame(scene);
    }
    EXPECT_GT(engine::Audio::outputPeak(), 0.01f) << "the music is not heard";

    // Muting leaves the source playing and only pausing stops it. The mute is never lifted here,
    // so Resume() is seen to restart a source that is still muted.
    music->Mute();
    EXPECT_TRUE(src->mute());
    EXPECT_TRUE(src->isPlaying());
    music->Pause();
    EXPECT_FALSE(src->isPlaying());
    music->Resume();
    EXPECT_TRUE(src->isPlaying());

    for (int id = GameConfig::Fireworks1Clip; id <= GameConfig::GameOverClip; ++id) {
        SCOPED_TRACE(id);
        auto clip = sound->clipFor(id);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0);
    }
    EXPECT_NE(sound->clipFor(GameConfig::ButtonClip), sound->clipFor(GameConfig::ClickClip));
    int before = sound->audioSource()->playCount();
    sound->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
    EXPECT_EQ(sound->audioSource()->playCount(), before + 1);
    // The mixer holds a played effect's samples, so its WAV image goes; the
    // streamed music reads its image as it plays.
    EXPECT_FALSE(sound->clipFor(GameConfig::ButtonClip)->holdsWav());
    EXPECT_TRUE(src->stream);
    EXPECT_TRUE(src->clip->holdsWav());
}

}  // namespace
