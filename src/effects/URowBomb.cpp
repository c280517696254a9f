/*
 * Plays a line blast from one timer. init creates the timer and the bar; TIMER events reach step,
 * which stretches and fades the bar and asks spark for one spark at a time. TIMER_COMPLETE reaches
 * done, which disposes the bar and then the whole object. Bomb_direct decides the bar's turn, the
 * line the sparks are strewn along and the axis they move on.
 */
#include "effects/URowBomb.h"

#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "effects/UStarFade.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Utils::Timer;
using Corvane::Core::Utils::TimerEvent;

void URowBomb::init(int Direct) {
    Bomb_direct = Direct;
    engine::Node* n = node();
    if (!n) return;
    auto* timer = engine::Node::create("moving2", n)->addComponent<Timer>();
    addChild(timer);
    timer->init(Timer::TIMER_ONELOOP_UPDATE, 0.4f, 1);
    moving2 = timer;
    engine::Node* bar = RowBomb_BG_link ? RowBomb_BG_link.instantiate(n) : nullptr;
    if (auto* b = bar ? bar->getComponent<DisplayObject>() : nullptr) {
        addChild(b, true);
        b->SetFlashPostion(0, 0);
        RowBomb_BG_Obj = b;
    }
    // Turned a quarter, the bar's own x axis runs vertically, so step can stretch x for rows and
    // columns alike.
    if (bar && Bomb_direct == Column) bar->setLocalEulerAngles({0, 0, 90});
    timer->addEventListener(TimerEvent::TIMER,
                            Corvane::Core::Events::DataEventHandlerFunction(this, &URowBomb::step));
    timer->addEventListener(TimerEvent::TIMER_COMPLETE,
                            Corvane::Core::Events::EventHandlerFunction(this, &URowBomb::done));
    timer->start();
}

void URowBomb::step(Corvane::Core::Events::Event& ev) {
    auto* te = ev.dataAs<TimerEvent>();
    if (!te || !te->TimePara) return;
    const float p = static_cast<float>(te->TimePara->get("Percent").number());
    DisplayObject* bar = RowBomb_BG_Obj.get();
    if (bar && p > 0.6f) bar->alpha((1 - p) / 0.6f);
    const float q = p - 1;
    // Eases from 0 at p = 0 to 1 at p = 1, with an overshoot: it reaches 1 at p = 0.5 and peaks
    // near 1.037 at p = 2/3.
    const float e = q * q * (2 * q + 1) + 1;
    float dx, dy, push;
    if (Bomb_direct == Column) {
        // The stretch of line that sparks start on widens with e, up to about 3 units each way;
        // push then drives them away from the centre.
        dy = engine::Random::range(-3 * e, 3 * e);
        dx = engine::Random::range(-0.25f, 0.05f);
        push = dy <= 0 ? -0.06f : 0.06f;
    } else {
        dx = engine::Random::range(-3 * e, 3 * e);
        dy = engine::Random::range(-0.25f, 0.05f);
        push = dx <= 0 ? -0.06f : 0.06f;
    }
    spark(dx, dy, push);
    if (bar && bar->node()) {
        const engine::Vec3 s = bar->node()->localScale();
        // With the defaults x grows from 0.5 to 2, briefly reaching about 2.06; y and z keep their
        // values.
        bar->node()->setLocalScale({InitScaleX - e * (InitScaleX - MaxScaleX), s.y, s.z});
    }
}

void URowBomb::spark(float dx, float dy, float push) {
    engine::Node* n = node();
    if (!n || !StarDis_link) return;
    engine::Node* sn = StarDis_link.instantiate(n);
    auto* star = sn ? sn->getComponent<UStarFade>() : nullptr;
    if (!star) {
        // A node without the spark component would otherwise stay in the scene with nothing to
        // remove it.
        if (sn) sn->destroy();
        return;
    }
    addChild(star, true);
    const engine::Vec3 at = n->worldPosition();
    sn->setWorldPosition({at.x + dx, at.y + dy, 0});
    // power_direct 1 moves the spark along y and 2 along x, matching the bar. ShowPer 0 discards a
    // spark only on a draw of 0. init may dispose the spark, so star is not used afterwards.
    star->init(engine::Table{{"Type", 0},
                             {"ShowPer", 0},
                             {"power_direct", Bomb_direct == Column ? 1 : 2},
                             {"power_add", push}});
}

void URowBomb::done() {
    if (DisplayObject* bar = RowBomb_BG_Obj.get()) bar->Dispose();
    RowBomb_BG_Obj.reset();
    Dispose();
}

void URowBomb::Dispose() {
    if (deleted()) return;
    if (Timer* t = moving2.get()) t->Dispose();
    moving2.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
