/*
 * Checks the life of a window: registering under an id, playing its entrance, playing its exit on
 * request and giving the id back. Init registers the window and, unless told not to, shows it; the
 * WindowsIn hook then runs when the entrance ends, and WindowsOut when the exit ends. Hiding
 * leaves the window registered, and only disposal, removal or destruction of its node takes it
 * out. Automatic ids come from a shared free list of 20, so each test resets the static state
 * before and after itself.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "support/DisplayFixture.h"
#include "engine/base/Random.h"
#include "engine/motion/NodeTween.h"
#include "tween/uTween.h"
#include "windows/WindowsBase.h"

namespace {

using duolink::WindowsBase;
using AnimType = WindowsBase::AnimType;

// A window that records its hooks, with the time each came.
class RecordingWindow : public WindowsBase {
public:
    // Each call is stored with its text and the engine time, so a test can tell whether a hook
    // ran, how often, and when. Nothing is disposed here, so a hidden window stays registered
    // until the test removes it.
    void WindowsIn(const std::string& para) override { ins.emplace_back(para, engine::Time::time()); }
    void WindowsOut(const std::string& type) override { outs.emplace_back(type, engine::Time::time()); }
    std::vector<std::pair<std::string, double>> ins, outs;
};

class WindowsBaseTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        WindowsBase::reset();
        duolink::uTween::reset();
        // A fixed seed makes whatever is drawn from the engine's random numbers the same on each
        // run.
        engine::Random::seed(7);
    }
    void TearDown() override {
        DisplayFixture::TearDown();
        WindowsBase::reset();
        duolink::uTween::reset();
    }
    // Only creates and places the window. Tests call Init themselves, because animation types and
    // the registration point have to be chosen before it.
    RecordingWindow* open(float x = 400, float y = 240) {
        auto* w = make<RecordingWindow>("Window");
        stage->addChild(w);
        w->SetFlashPostion(x, y);
        return w;
    }
    void runFor(double seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
    // Looks through the node's tweens for the first that changes scale, in either direction, and
    // skips moves and fades. Null means no scale animation is present, which some tests rely on.
    static engine::NodeTween* scaleTween(WindowsBase* w) {
        for (auto* t : w->node()->getComponents<engine::NodeTween>())
            if (t->kind() == engine::NodeTween::Kind::ScaleFrom || t->kind() == engine::NodeTween::Kind::ScaleTo)
                return t;
        return nullptr;
    }
};

TEST_F(WindowsBaseTest, DefaultEntranceGrowsFromZeroThenCallsWindowsInWithEmptyText) {
    auto* w = open();
    w->Init(0);
    auto* t = scaleTween(w);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), engine::NodeTween::Kind::ScaleFrom);
    EXPECT_EQ(t->easeType(), engine::Ease::EaseOutBack);
    EXPECT_FLOAT_EQ(t->duration(), 0.4f);
    frame();
    // One frame in, the window has barely begun to grow; without the jump to zero it would still
    // stand near 1.
    EXPECT_LT(w->node()->localScale().x, 0.2f);
    // With the frame above this stays short of the 0.4 s duration, so the hook must not have run
    // yet. The next 0.15 s carry it past the end.
    runFor(0.3);
    EXPECT_TRUE(w->ins.empty());
    runFor(0.15);
    ASSERT_EQ(w->ins.size(), 1u);
    EXPECT_EQ(w->ins[0].first, "");
    EXPECT_FLOAT_EQ(w->node()->localScale().x, 1.0f);
}

TEST_F(WindowsBaseTest, DefaultExitWaitsShrinksThenCallsWindowsOutWithTheReason) {
    auto* w = open();
    w->Init(0);
    // The 0.4 s entrance has to be over first, so that the scale tween found after HideWindow is
    // the one for the exit.
    runFor(0.5);
    const double hid = engine::Time::time();
    w->HideWindow("menu");
    auto* t = scaleTween(w);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), engine::NodeTween::Kind::ScaleTo);
    EXPECT_EQ(t->easeType(), engine::Ease::EaseInBack);
    EXPECT_FLOAT_EQ(t->duration(), 0.4f);
    runFor(0.09);
    EXPECT_FLOAT_EQ(w->node()->localScale().x, 1.0f);  // still in its delay
    // 0.54 s in total, just past the 0.1 s delay plus 0.4 s of shrinking. The recorded hook time
    // is compared with the same 0.5 s, give or take a few frames.
    runFor(0.45);
    ASSERT_EQ(w->outs.size(), 1u);
    EXPECT_EQ(w->outs[0].first, "menu");
    EXPECT_NEAR(w->outs[0].second - hid, 0.5, 0.05);
    EXPECT_FLOAT_EQ(w->node()->localScale().x, 0.0f);
    // Hiding does not dispose.
    EXPECT_TRUE(WindowsBase::ContainWindow(w));
}

TEST_F(WindowsBaseTest, TypesWithoutAnimationOnTheirSideCallTheHookAtOnce) {
    struct Case {
        AnimType in, out;
    };
    // None both ways; an in-type used for the exit and an out-type for the
    // entrance.
    for (Case c : {Case{AnimType::None, AnimType::None},
                   Case{AnimType::MoveTo_LeftToRight, AnimType::ScaleFrom_SmallToBig},
                   Case{AnimType::FadeToZeroAndScaleToBiger, AnimType::MoveFrom_TopToButtom}}) {
        auto* w = open();
        w->WinInAnimType(c.in);
        w->WinOutAnimType(c.out);
        w->Init(0);
        // No frame has run since Init, so the hook must have been called from within it. The same
        // holds for HideWindow below.
        EXPECT_EQ(w->ins.size(), 1u) << int(c.in);
        w->HideWindow();
        ASSERT_EQ(w->outs.size(), 1u) << int(c.out);
        EXPECT_EQ(w->outs[0].first, "");
        w->Dispose();
    }
}

TEST_F(WindowsBaseTest, SlidesTravelByTheClipAndTheRegistrationPoint) {
    struct Case {
        AnimType type;
        WindowsBase::RegistrationPoint reg;
        bool entrance;
        char axis;
        float far;
    };
    using R = WindowsBase::RegistrationPoint;
    // The last number is the coordinate on the far side, not a distance from the start: a window
    // at x 100 goes to 1200, not 1300. Horizontally a centred window goes half as far again as a
    // left-registered one, 1200 against 800. Vertically the centred cases use 480.
    const Case cases[] = {
        {AnimType::MoveFrom_RightToLeft, R::center, true, 'x', 1200},
        {AnimType::MoveFrom_RightToLeft, R::left, true, 'x', 800},
        {AnimType::MoveFrom_TopToButtom, R::center, true, 'y', -480},
        {AnimType::MoveTo_LeftToRight, R::center, false, 'x', 1200},
        {AnimType::MoveTo_RightToLeft, R::center, false, 'x', -1200},
        {AnimType::MoveTo_RightToLeft, R::left, false, 'x', -800},
        {AnimType::MoveTo_ButtomToTop, R::center, false, 'y', -480},
    };
    for (const Case& c : cases) {
        auto* w = open(100, 50);
        // Set before Init, which uses it to work out where the slide starts.
        w->registrationpoint(c.reg);
        if (c.entrance) {
            w->WinInAnimType(c.type);
            w->Init(0);
            // Moved to the far side at once, back home when the hook comes.
            EXPECT_FLOAT_EQ(c.axis == 'x' ? w->x() : w->y(), c.far) << int(c.type);
            runFor(0.5);
            ASSERT_EQ(w->ins.size(), 1u) << int(c.type);
            EXPECT_NEAR(w->x(), 100, 0.01);
            EXPECT_NEAR(w->y(), 50, 0.01);
        } else {
            // Without an entrance the window is at home as soon as Init returns, and HideWindow
            // can follow at once.
            w->WinInAnimType(AnimType::None);
            w->WinOutAnimType(c.type);
            w->Init(0);
            w->HideWindow("next");
            runFor(0.6);
            ASSERT_EQ(w->outs.size(), 1u) << int(c.type);
            EXPECT_EQ(w->outs[0].first, "next");
            EXPECT_NEAR(c.axis == 'x' ? w->x() : w->y(), c.far, 0.01) << int(c.type);
        }
        // Gives the id back before the next case opens its own window.
        w->Dispose();
    }
}

TEST_F(WindowsBaseTest, FadeAndGrowExitEndsTransparentAtTwiceTheScale) {
    auto* w = open();
    w->WinInAnimType(AnimType::None);
    w->WinOutAnimType(AnimType::FadeToZeroAndScaleToBiger);
    w->Init(0);
    w->HideWindow("yes");
    // Just past the 0.5 s at which the exit ends; the scale has then gone from 1 to 2.
    runFor(0.55);
    ASSERT_EQ(w->outs.size(), 1u);
    EXPECT_EQ(w->outs[0].first, "yes");
    EXPECT_FLOAT_EQ(w->node()->localScale().x, 2.0f);
}

TEST_F(WindowsBaseTest, AutomaticIdsAreDistinctAndComeBackAtTheEndOfTheFreeList) {
    auto* a = open();
    auto* b = open();
    a->Init(0);
    b->Init(0);
    EXPECT_NE(a->WinId(), b->WinId());
    for (auto* w : {a, b}) {
        EXPECT_GE(w->WinId(), 0);
        EXPECT_LT(w->WinId(), 20);
    }
    // A reference to the shared list itself, so the checks after the disposals see the ids come
    // back.
    auto& ids = WindowsBase::_win_ids();
    EXPECT_EQ(ids.size(), 18u);
    EXPECT_EQ(WindowsBase::GetWinNum(), 2);
    // Both ids are noted while the windows still hold them. With 18 left in the list, the first
    // one returned lands at index 18 and the second at 19.
    const int ia = a->WinId(), ib = b->WinId();
    a->Dispose();
    b->Dispose();
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids[18], ia);
    EXPECT_EQ(ids[19], ib);
    EXPECT_EQ(WindowsBase::GetWinNum(), 0);
}

TEST_F(WindowsBaseTest, ShowFalseRegistersWithoutPlayingUntilShowWindow) {
    auto* w = open();
    engine::Table para{{"Show", false}};
    w->Init(0, &para);
    EXPECT_TRUE(WindowsBase::ContainWindow(w));
    // Init has registered the window but started no tween. The later ShowWindow starts it, and its
    // own text is what reaches the hook.
    EXPECT_EQ(scaleTween(w), nullptr);
    runFor(0.5);
    EXPECT_TRUE(w->ins.empty());
    w->ShowWindow("go");
    EXPECT_NE(scaleTween(w), nullptr);
    runFor(0.5);
    ASSERT_EQ(w->ins.size(), 1u);
    EXPECT_EQ(w->ins[0].first, "go");
}

TEST_F(WindowsBaseTest, ShowParaAndNeedAdapteFalseShowAtOnceWithTheText) {
    auto* w = open();
    // With no entrance to wait for, the hook runs inside Init and can be checked without running a
    // frame.
    w->WinInAnimType(AnimType::None);
    engine::Table para{{"ShowPara", "hello"}, {"needAdapte", false}};
    w->Init(0, &para);
    ASSERT_EQ(w->ins.size(), 1u);
    EXPECT_EQ(w->ins[0].first, "hello");
}

TEST_F(WindowsBaseTest, FixedIdsAreFoundAndRemovedById) {
    auto* tip = open();
    tip->Init(WindowsBase::TipWindow_Id);
    EXPECT_EQ(tip->WinId(), 25);
    // 25 lies outside the automatic range of 0 to 19, so taking it leaves the free list at its
    // full 20.
    EXPECT_EQ(WindowsBase::_win_ids().size(), 20u);
    EXPECT_TRUE(WindowsBase::ContainWindow(25));
    EXPECT_FALSE(WindowsBase::ContainWindow(26));
    engine::Ref<RecordingWindow> alive(tip);
    // Removing by id also disposes the window: it is unregistered at once, its object is gone
    // after the next frame, and a second call finds nothing and returns false.
    EXPECT_TRUE(WindowsBase::RemoveWindow(25));
    EXPECT_FALSE(WindowsBase::ContainWindow(25));
    EXPECT_FALSE(WindowsBase::RemoveWindow(25));
    frame();
    EXPECT_FALSE(alive);
    // A fixed id never joins the free list.
    EXPECT_EQ(WindowsBase::_win_ids().size(), 20u);
}

TEST_F(WindowsBaseTest, RemovingAnUnregisteredWindowChangesNothing) {
    auto* w = open();
    engine::Ref<RecordingWindow> alive(w);
    // The window never had Init called, so there is no registration to match and the call must
    // leave it alive. Id 3 is likewise still unused.
    EXPECT_FALSE(WindowsBase::RemoveWindow(w));
    EXPECT_FALSE(WindowsBase::RemoveWindow(3));
    frame();
    EXPECT_TRUE(alive);
    // Disposing a window that never registered gives back no id.
    w->Dispose();
    EXPECT_EQ(WindowsBase::_win_ids().size(), 20u);
}

TEST_F(WindowsBaseTest, TwentyFirstAutomaticWindowOpensUnregisteredAndTakesNoId) {
    std::vector<RecordingWindow*> open20;
    for (int i = 0; i < 20; ++i) {
        open20.push_back(open());
        open20.back()->Init(0);
    }
    // All 20 ids are handed out, so the next automatic Init finds the list empty. It logs a
    // message and leaves the window with NoId instead of failing.
    EXPECT_TRUE(WindowsBase::_win_ids().empty());
    auto* extra = open();
    extra->Init(0);
    EXPECT_EQ(extra->WinId(), WindowsBase::NoId);
    EXPECT_FALSE(WindowsBase::ContainWindow(extra));
    EXPECT_EQ(WindowsBase::GetWinNum(), 20);
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("ids are in use") != std::string::npos; }));
    // It still shows and hides.
    runFor(0.5);
    EXPECT_EQ(extra->ins.size(), 1u);
    extra->Dispose();
    // Disposing the extra window must not put NoId in the free list, where a later window could
    // pick it up.
    EXPECT_TRUE(WindowsBase::_win_ids().empty());
    std::vector<int> ids;
    for (auto* w : open20) ids.push_back(w->WinId());
    std::sort(ids.begin(), ids.end());
    // Sorted, the ids must be exactly 0 to 19, which rules out both duplicates and gaps.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ids[size_t(i)], i);
}

TEST_F(WindowsBaseTest, DestroyingTheNodeOtherwiseUnregistersTheWindow) {
    auto* w = open();
    w->Init(0);
    const int id = w->WinId();
    // Goes past Dispose and destroys the node directly. Destruction takes effect by the end of the
    // next frame, and the clean-up then returns the id to the back of the free list.
    w->node()->destroy();
    frame();
    EXPECT_EQ(WindowsBase::GetWinNum(), 0);
    EXPECT_EQ(WindowsBase::_win_ids().back(), id);
}

TEST_F(WindowsBaseTest, InitTwiceKeepsOneRegistration) {
    auto* w = open();
    w->Init(0);
    const int id = w->WinId();
    // A window that is already registered keeps its id, so a single one is missing from the list:
    // 20 - 1 = 19.
    w->Init(0);
    EXPECT_EQ(w->WinId(), id);
    EXPECT_EQ(WindowsBase::GetWinNum(), 1);
    EXPECT_EQ(WindowsBase::_win_ids().size(), 19u);
}

}  // namespace
