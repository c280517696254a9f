/*
 * Runs a firework in two stages on one timer. The first completion calls DoEvent, which shows the
 * burst, moves the object and plays the sound, then arms the same timer again with Dispose as its
 * handler. Clearing the timer's events before each arming keeps the stages apart.
 */
#include "core/particle/FireCracker.h"

#include "core/display/ISoundPlayer.h"
#include "core/display/Stage.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "settings/Settings.h"

namespace Corvane::Core::Particle {

using Utils::Timer;
using Utils::TimerEvent;

void FireCracker::init(float delay, std::int32_t id) {
    soundId = id;
    // The timer is made once, and `delay` is used only then. Without a node and an earlier timer,
    // nothing is armed.
    if (!Time && node()) {
        auto* t = engine::Node::create("Time", node())->addComponent<Timer>();
        addChild(t);
        t->init(Timer::TIMER_ONELOOP_UPDATE, delay, 1);
        Time = t;
    }
    Timer* t = Time.get();
    if (!t) return;
    t->clearEvents();
    t->addEventListener(TimerEvent::TIMER_COMPLETE, Events::EventHandlerFunction(this, &FireCracker::DoEvent));
    t->start();
}

void FireCracker::DoEvent() {
    Timer* t = Time.get();
    if (t) t->clearEvents();
    // Reduced motion: no bursts; the sound and the timing stay.
    if (!Bombs.empty() && node() && !duolink::settings::current().reducedMotion) {
        const auto& link = Bombs[static_cast<size_t>(engine::Random::range(0, static_cast<int>(Bombs.size()) - 1))];
        if (engine::Node* n = link ? link.instantiate(node()) : nullptr)
            if (auto* burst = n->getComponent<Display::DisplayObject>()) burst->rendererLayer(kBurstLayer, kBurstOrder);
    }
    // The burst hangs under this node, so moving the node afterwards takes it along.
    SetFlashPostion(static_cast<float>(engine::Random::range(30, 449)),
                    static_cast<float>(engine::Random::range(40, 299)));
    playSound();
    if (!t) return;
    t->init(Timer::TIMER_ONELOOP_UPDATE, 2, 1);
    t->addEventListener(TimerEvent::TIMER_COMPLETE, Events::EventHandlerFunction(this, &FireCracker::Dispose));
    t->start();
}

void FireCracker::playSound() {
    if (Display::ISoundPlayer* player = SoundPlayer()) player->PlaySound(soundId, 1, 0.4f, 0);
}

void FireCracker::Dispose() {
    if (deleted()) return;
    // Also reached from the timer's own completion event, so the timer is disposed and its
    // reference dropped before the container and node go.
    if (Timer* t = Time.get()) t->Dispose();
    Time.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Particle
