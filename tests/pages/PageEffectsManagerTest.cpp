/*
 * Tests how the page manager moves between pages, using small pages that record their steps in one
 * journal. The fixture fills the stage with templates, start() creates the manager, and tests then
 * navigate through the stage while frames run. Journals are compared as a whole, so the order of
 * the steps is checked as well as their presence. The journal and the list of made pages are
 * shared between the fixture and the template factories.
 */
#include <stdexcept>

#include "content/Sounds.h"
#include "data/GameConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/motion/NodeTween.h"
#include "pages/PageEffectsManager.h"
#include "pages/PageInterface.h"
#include "sound/SoundManage.h"
#include "support/PageFixture.h"

namespace {

using duolink::PageEffectsManager;
using duolink::PageInterface;
using Corvane::Core::Display::ScreenAdaptation;

// A page that writes its steps into a shared journal as "<name>.<step>".
// It can fail inside a step, or navigate from its "OnShow".
class JournalPage : public PageInterface {
public:
    static const engine::CallTable& calls() { return PageInterface::calls(); }

    void OnInit(int index) override {
        // The base runs first and the line is written before the throw, so a failing step still
        // shows in the journal.
        PageInterface::OnInit(index);
        journal->push_back(PageName + ".OnInit");
        if (failIn == "OnInit") throw std::runtime_error("broken page");
    }
    void OnShow(const engine::Table& Para) override {
        PageInterface::OnShow(Para);
        journal->push_back(PageName + ".OnShow");
        // Kept so that tests can see which parameters came through the navigation.
        shownWith = Para;
        if (failIn == "OnShow") throw std::runtime_error("broken page");
        // The request is made from inside the manager's own call to OnShow, at the end of a slide.
        if (redirectTo > 0 && stage()) stage()->GoToPage(redirectTo);
    }
    void Dispose() override {
        // Checked before the base call, so a repeated Dispose of a deleted page writes no second
        // line.
        if (!deleted()) journal->push_back(PageName + ".Dispose");
        PageInterface::Dispose();
        // Thrown after the base has done its work, so the page is disposed even though the step
        // fails.
        if (failIn == "Dispose") throw std::runtime_error("broken page");
    }

    std::shared_ptr<std::vector<std::string>> journal;
    // Name of the one step that throws, such as "OnShow"; left empty, none does.
    std::string failIn;
    // Page index to go to from OnShow; 0 means stay.
    int redirectTo = 0;
    engine::Table shownWith;
};

class PageEffectsManagerTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        bareStage();
        // Index 1 menu, 2 level select, 3 game; 4 fails in OnShow, 5 in
        // Dispose; index 6 and up have no template.
        for (auto name : {"Menu", "Levels", "Game", "FailShow", "FailDispose"}) stage->Pages.push_back(pageTemplate(name));
    }
    // The factory captures the shared pointers by value and not the fixture itself, so it stays
    // usable when the template is copied into the stage.
    engine::Template pageTemplate(const std::string& name) {
        auto j = journal;
        auto pages = made;
        return engine::Template(name, [j, name, pages](engine::Node* parent) {
            engine::Node* n = engine::Node::create(name, parent);
            auto* p = n->addComponent<JournalPage>();
            p->PageName = name;
            p->journal = j;
            // rfind from position 0 finds the prefix only. "FailShow" leaves "Show" after
            // substr(4) and fails in OnShow; "FailDispose" leaves "Dispose" and takes the other
            // branch.
            if (name.rfind("Fail", 0) == 0) p->failIn = name.substr(4) == "Show" ? "OnShow" : "Dispose";
            // The list holds weak references, so remembering a page does not keep it alive.
            pages->push_back(p);
            return n;
        });
    }
    // Creating the manager already shows the menu, so the templates, and sound players if needed,
    // must be on the stage before this call.
    PageEffectsManager& start() {
        stage->pageManager = std::make_unique<PageEffectsManager>(*stage);
        return manager();
    }
    // The unchecked cast relies on start() having put a PageEffectsManager there; do not call this
    // earlier.
    PageEffectsManager& manager() { return static_cast<PageEffectsManager&>(*stage->pageManager); }
    JournalPage* current() { return static_cast<JournalPage*>(manager().CurGameView.get()); }
    // Disposed, or already destroyed with its node (then only a weak
    // reference can tell).
    static bool gone(const engine::Ref<JournalPage>& p) { return !p || p->deleted(); }

    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<engine::Ref<JournalPage>>> made =
        std::make_shared<std::vector<engine::Ref<JournalPage>>>();
    using Steps = std::vector<std::string>;
};

TEST_F(PageEffectsManagerTest, TheMenuIsShownAtOnceWithoutASlide) {
    PageEffectsManager& m = start();
    // No frame has run yet: both steps happened while the manager was being constructed.
    EXPECT_EQ(*journal, (Steps{"Menu.OnInit", "Menu.OnShow"}));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->PAGE_INDEX, duolink::GameConfig::MENU_INDEX);
    EXPECT_EQ(current()->root(), current()) << "a page is its own display root";
    EXPECT_EQ(ScreenAdaptation::curPage.get(), current());
    EXPECT_FALSE(m.transitioning());
    // With no tween on the camera node, nothing is left to move it in later frames either.
    EXPECT_EQ(engine::NodeTween::Count(camera->node()), 0);
    EXPECT_FLOAT_EQ(current()->x(), 0);
    EXPECT_FLOAT_EQ(current()->y(), 0);
    EXPECT_EQ(engine::Camera::main().position, (engine::Vec3{0, 0, -10}));
}

// Forward: the new page waits below the old one and the camera moves down
// onto it; back: the mirror image. The old page stays until the camera has
// arrived, then it is disposed and the new one shown at the origin.
class PageSlideTest : public PageEffectsManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PageSlideTest, PagesSlideInOverSixTenthsOfASecondAndTheLeftPageGoesAfterTheMove) {
    const bool forward = GetParam();
    // The new page waits 480 display units away, which is 4.8 scene units at 100 to one. Going
    // forward the camera moves down, so its y falls to -4.8 and the sign turns that into positive
    // progress.
    const float pageY = forward ? 480 : -480, cameraSign = forward ? -1 : 1;
    PageEffectsManager& m = start();
    engine::Ref<JournalPage> menu = current();
    journal->clear();
    if (forward)
        stage->GoToPage(2, engine::Table{{"LevelNum", 4}});
    else
        stage->BackToPage(2, engine::Table{{"LevelNum", 4}});
    // The new page is already the current one although the old one is still on the screen.
    JournalPage* next = current();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, menu.get());
    EXPECT_EQ(*journal, Steps{"Levels.OnInit"}) << "shown only when the slide has ended";
    EXPECT_FLOAT_EQ(next->y(), pageY);
    EXPECT_TRUE(m.transitioning());
    EXPECT_EQ(m.GAME_STATE, 2);
    EXPECT_EQ(m.GAME_BEFORE_STATE, 1);

    // Progress along the slide, 0 to 4.8 scene units.
    auto moved = [&] { return cameraY() * cameraSign; };
    run(0.1);
    EXPECT_GT(moved(), 0.5f) << "the camera is moving towards the new page";
    EXPECT_LT(moved(), 4.8f);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->deleted()) << "both pages are visible during the slide";
    // 0.1 + 0.45 = 0.55 s is still within the slide; the next 0.06 s make 0.61 s, just past its
    // end.
    run(0.45);
    EXPECT_TRUE(m.transitioning());
    EXPECT_GT(moved(), 4.7f) << "eased: nearly there before the end";
    run(0.06);
    EXPECT_FALSE(m.transitioning());
    EXPECT_TRUE(!menu || menu->deleted());
    EXPECT_EQ(*journal, (Steps{"Levels.OnInit", "Menu.Dispose", "Levels.OnShow"}));
    // Page and camera return to the origin together, so the next slide starts from the same place
    // as this one.
    EXPECT_FLOAT_EQ(next->x(), 0);
    EXPECT_FLOAT_EQ(next->y(), 0);
    EXPECT_EQ(engine::Camera::main().position, (engine::Vec3{0, 0, -10})) << "camera back on the axis";
    EXPECT_EQ(next->shownWith.get("LevelNum").number(), 4);
    EXPECT_EQ(ScreenAdaptation::curPage.get(), next);
}

// Bool() supplies false and true, so the body runs once for going back and once for going forward.
INSTANTIATE_TEST_SUITE_P(ForwardAndBack, PageSlideTest, ::testing::Bool());

// Our rule: a navigation asked for during a slide waits, the latest one
// replacing earlier ones, and runs once the slide has ended; the page the
// running slide leaves is still disposed.
TEST_F(PageEffectsManagerTest, ANavigationDuringASlideRunsAfterItTheLatestWinning) {
    PageEffectsManager& m = start();
    engine::Ref<JournalPage> menu = current();
    journal->clear();
    stage->GoToPage(2);
    engine::Ref<JournalPage> levels = current();
    run(0.2);
    stage->GoToPage(3, engine::Table{{"LevelNum", 9}});
    stage->BackToPage(1);
    EXPECT_EQ(current(), levels.get()) << "the running slide is not disturbed";
    // 0.2 + 0.45 = 0.65 s: the first slide has ended at 0.6 s and the waiting one has just begun.
    run(0.45);
    EXPECT_TRUE(!menu || menu->deleted());
    ASSERT_TRUE(m.transitioning()) << "the waiting request started as soon as the first slide ended";
    EXPECT_EQ(m.GAME_STATE, 1);
    EXPECT_EQ(m.GAME_BEFORE_STATE, 2);
    EXPECT_FLOAT_EQ(current()->y(), -480) << "the waiting request was the back navigation";
    run(0.65);
    EXPECT_FALSE(m.transitioning());
    EXPECT_TRUE(!levels || levels->deleted());
    EXPECT_EQ(*journal, (Steps{"Levels.OnInit", "Menu.Dispose", "Levels.OnShow", "Menu.OnInit", "Levels.Dispose",
                               "Menu.OnShow"}));
    // The three are the first menu, the levels page and the second menu. The request for page 3
    // was replaced before its page was built.
    EXPECT_EQ(made->size(), 3u) << "the game page was never made";
}

TEST_F(PageEffectsManagerTest, AnIndexWithoutATemplateNavigatesNowhere) {
    PageEffectsManager& m = start();
    engine::Ref<JournalPage> menu = current();
    // Five templates make 1 to 5 valid; 6 is the first index past the end, while 0 and -1 lie
    // before the first.
    for (int index : {6, 8, 0, -1}) {
        SCOPED_TRACE(index);
        logLines.clear();
        stage->GoToPage(index);
        stage->BackToPage(index);
        EXPECT_EQ(current(), menu.get());
        EXPECT_FALSE(m.transitioning());
        EXPECT_EQ(m.GAME_STATE, 1);
        EXPECT_TRUE(loggedContaining("no page template for index " + std::to_string(index) + "; staying on Menu"));
    }
    frames(60);
    EXPECT_FALSE(gone(menu));
    // Also while a slide runs: nothing is queued for it.
    stage->GoToPage(2);
    // A queued request would show after the slide as a message, a transition or another page; the
    // current page and the idle manager rule out the last two.
    stage->GoToPage(7);
    run(0.7);
    EXPECT_EQ(current()->PageName, "Levels");
    EXPECT_FALSE(m.transitioning());
}

TEST_F(PageEffectsManagerTest, AFailingPageStepIsLoggedAndTheNavigationCompletes) {
    PageEffectsManager& m = start();
    stage->GoToPage(4);
    run(0.7);
    EXPECT_TRUE(loggedContaining("OnShow of FailShow failed: broken page"));
    EXPECT_EQ(current()->PageName, "FailShow");
    stage->GoToPage(5);
    run(0.7);
    stage->BackToPage(1);
    run(0.7);
    EXPECT_TRUE(loggedContaining("Dispose of FailDispose failed: broken page"));
    EXPECT_EQ(current()->PageName, "Menu");
    EXPECT_FALSE(m.transitioning());
    // Pages whose steps threw are covered too: apart from the current page, each one made must
    // have been destroyed with its node.
    for (auto& p : *made)
        if (p && p.get() != current()) ADD_FAILURE() << p->PageName << " outlived its navigation";
}

TEST_F(PageEffectsManagerTest, APageThatNavigatesInItsOnShowWinsOverAWaitingRequest) {
    PageEffectsManager& m = start();
    // Emptied so that element 0 is the page made by the next navigation and not the menu.
    made->clear();
    stage->GoToPage(2);
    (*made)[0]->redirectTo = 3;
    stage->BackToPage(1);  // waits, then loses to the redirect
    // The first slide ends within this time, OnShow asks for page 3, and that second slide is
    // under way when the checks run.
    run(0.7);
    EXPECT_TRUE(m.transitioning());
    EXPECT_EQ(m.GAME_STATE, 3);
    run(0.7);
    EXPECT_EQ(current()->PageName, "Game");
}

TEST_F(PageEffectsManagerTest, LevelSelectPlaysTheButtonSoundAndOpensTheGameWithItsLevel) {
    // Attached before the manager starts, since this test needs a player whose plays it can count.
    duolink::content::attachSoundPlayers(*stage);
    start();
    auto* sound = dynamic_cast<duolink::SoundManage*>(stage->Sound.get());
    ASSERT_NE(sound, nullptr);
    int before = sound->audioSource()->playCount();
    stage->LevelSelectHandle(12);
    EXPECT_EQ(sound->audioSource()->playCount(), before + 1);
    run(0.7);
    ASSERT_EQ(current()->PageName, "Game");
    EXPECT_EQ(current()->shownWith.get("LevelNum").number(), 12);
}

TEST_F(PageEffectsManagerTest, WithoutAScreenAdaptationNoPageIsShown) {
    // The screen adaptation goes with the camera's node; the frame lets the destruction take
    // effect before the manager looks for it.
    camera->node()->destroy();
    frame();
    start();
    EXPECT_EQ(manager().CurGameView.get(), nullptr);
    EXPECT_TRUE(loggedContaining("no screen adaptation in the scene"));
    stage->GoToPage(2);
    EXPECT_EQ(manager().CurGameView.get(), nullptr);
    // No page even reached OnInit, neither at the start nor through the navigation.
    EXPECT_TRUE(journal->empty());
}

}  // namespace
