/*
 * Drives one floating pop-up on a board page and checks its two endings: removing itself, or, with
 * endEvent set, handing itself to a listener and living on until disposed. Both tests place the
 * view with makeView before calling init.
 */
#include "support/BoardFixture.h"
#include "core/events/EventData.h"
#include "windows/PopBounsView.h"

class PopMsgView : public BoardFixture {
protected:
    duolink::PopBounsView* makeView() {
        auto* v = dynamic_cast<duolink::PopBounsView*>(page->GetObjectByName("bounsview"));
        page->addChild(v);
        v->SetFlashPostion(200, 100);
        return v;
    }
};

TEST_F(PopMsgView, PopsDriftsTwelveStepsShrinksAndRemovesItself) {
    auto* v = makeView();
    const float startY = v->node()->worldPosition().y;
    v->init(3, 0, 0, nullptr);
    EXPECT_TRUE(v->msgObject);
    EXPECT_EQ(v->x(), 200);
    // The weak reference turns false once the view is destroyed, so it guards each read of v
    // below.
    engine::Ref<duolink::PopBounsView> alive(v);
    float topY = startY;
    while (alive && v->frame < 12 && engine::Time::time() < 5) {
        frame();
        if (alive) topY = v->node()->worldPosition().y;
    }
    ASSERT_TRUE(alive);
    EXPECT_EQ(v->frame, 12);
    // Twelve slowing steps: 12 * 0.015 - 0.0004 * (1 + ... + 12).
    EXPECT_NEAR(topY - startY, 0.1488f, 1e-4);
    frames(60);
    EXPECT_FALSE(alive);
}

TEST_F(PopMsgView, WithEndEventItIsHandedToTheListenerOnce) {
    auto* v = makeView();
    int heard = 0;
    engine::Object* carried = nullptr;
    v->addEventListener(
        duolink::PopMsgView::POP_MESSAGE_END,
        Corvane::Core::Events::DataEventHandlerFunction(&heard, &heard, [&](Corvane::Core::Events::Event& e) {
            ++heard;
            if (auto d = e.dataAs<Corvane::Core::Events::EventData>()) carried = d->data.object();
        }));
    engine::Table para{{"endEvent", true}};
    // The 150 replaces x, while the 0 after it leaves y at the 100 set by makeView.
    v->init(0, 150, 0, &para);
    EXPECT_EQ(v->x(), 150);
    EXPECT_EQ(v->y(), 100);
    engine::Ref<duolink::PopBounsView> alive(v);
    frames(150);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(carried, v);
    ASSERT_TRUE(alive);
    v->Dispose();
    frame();
    EXPECT_FALSE(alive);
}
