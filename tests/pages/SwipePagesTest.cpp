/*
 * Flips through a SwipePages of bare nodes and checks the page number, the flip buttons and the
 * slide. A shared counter, raised by the Init of the pages, shows how often a page was set up.
 * Init is called once the stage, both buttons and one frame are in place, and the test runs 0.6 s
 * after a flip so that the slide is over before the next.
 */
#include <memory>

#include "core/display/SimpleButton.h"
#include "pages/SwipeOne.h"
#include "pages/SwipePages.h"
#include "support/PageFixture.h"

namespace {

using duolink::SwipeOne;
using duolink::SwipePages;

// A page that counts its Init calls.
class CountingPage : public SwipeOne {
public:
    void Init() override { ++*inits; }
    std::shared_ptr<int> inits;
};

class SwipePagesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        bareStage();
    }
    SwipePages* make(int pages) {
        engine::Node* n = engine::Node::create("Swipe");
        auto* s = n->addComponent<SwipePages>();
        for (int i = 0; i < pages; ++i) {
            // A local copy gives the lambda its own share of the counter, without a pointer to the
            // fixture.
            auto counter = inits;
            s->pagesLink.emplace_back("One", [counter](engine::Node* parent) {
                engine::Node* p = engine::Node::create("One", parent);
                p->addComponent<CountingPage>()->inits = counter;
                return p;
            });
        }
        for (auto* b : {&s->flipPrev, &s->flipNext})
            *b = engine::Node::create("flip", n)->addComponent<Corvane::Core::Display::SimpleButton>();
        stage->addChild(s);
        s->SetFlashPostion(0, 0);
        frame();
        s->Init();
        return s;
    }
    std::shared_ptr<int> inits = std::make_shared<int>(0);
};

TEST_F(SwipePagesTest, FlipsOneDesignWidthAtATimeAndIgnoresFlipsDuringASlide) {
    SwipePages* s = make(3);
    EXPECT_EQ(s->totalPage, 3);
    EXPECT_EQ(s->curPageNum, 1);
    EXPECT_EQ(*inits, 1);
    EXPECT_TRUE(s->flipReady);
    EXPECT_FALSE(s->flipPrev->visible());
    EXPECT_TRUE(s->flipNext->visible());
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> first = s->curentpageObject;

    s->NextPage();
    EXPECT_FALSE(s->flipReady);
    s->NextPage();
    EXPECT_EQ(s->curPageNum, 2);
    // The new page starts one design width, 800, to the right; after the slide both it and the
    // road stand at 0.
    EXPECT_FLOAT_EQ(s->curentpageObject->x(), 800);
    run(0.6);
    EXPECT_TRUE(s->flipReady);
    EXPECT_EQ(*inits, 2);
    EXPECT_FALSE(first) << "the page left is gone";
    EXPECT_FLOAT_EQ(s->roadParent->x(), 0);
    EXPECT_FLOAT_EQ(s->curentpageObject->x(), 0);
    EXPECT_TRUE(s->flipPrev->visible());

    s->NextPage();
    run(0.6);
    EXPECT_EQ(s->curPageNum, 3);
    EXPECT_FALSE(s->flipNext->visible());
    s->NextPage();
    EXPECT_TRUE(s->flipReady) << "no page after the last";
    s->PrevPage();
    run(0.6);
    EXPECT_EQ(s->curPageNum, 2);
    // One for the start, two for the flips forward and one for going back, since page 2 is set up
    // again; the refused flip adds none.
    EXPECT_EQ(*inits, 4);
}

}  // namespace
