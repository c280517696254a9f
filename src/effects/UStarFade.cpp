/*
 * Moves one spark along an axis while it spins and shrinks to nothing. init draws the random start
 * values, adds the image and either discards the spark at once or listens for frame events.
 * UpdateEffectBegin then advances pos_tmp, Rot and Scale, writes them to the node and disposes the
 * spark once it is too small. pos_tmp is a world coordinate: y when power_direct is 1, otherwise
 * x.
 */
#include "effects/UStarFade.h"

#include <cmath>
#include <numbers>

#include "core/events/Event.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Events::Event;

void UStarFade::setScale(float s) {
    if (node()) node()->setLocalScale({s, s, s});
}

void UStarFade::init(const engine::Table& Para) {
    const int type = static_cast<int>(Para.get("Type").number(-1));
    const int showPer = static_cast<int>(Para.get("ShowPer").number(5));
    if (const engine::Value* d = Para.find("power_direct")) {
        power_direct = static_cast<int>(d->number(1));
        // power_add is read only when power_direct is given.
        pos_add = static_cast<float>(Para.get("power_add").number(pos_add));
    }
    const float begin = static_cast<float>(Para.get("Scale_begin").number(0.25));
    const float cha = static_cast<float>(Para.get("Scale_Cha").number(0.16));
    // Within half of begin either way: 0.25 gives 0.125 to 0.375.
    Scale = begin + engine::Random::range(-begin / 2, begin / 2);

    engine::Node* n = node();
    if (n && type >= 0 && type < static_cast<int>(Bg.size()) && Bg[static_cast<size_t>(type)]) {
        engine::Node* img = Bg[static_cast<size_t>(type)].instantiate(n);
        if (img) {
            const engine::Vec3 at = n->worldPosition();
            img->setWorldPosition({at.x, at.y, 0});
            BG = img->getComponent<DisplayObject>();
        }
    } else {
        engine::Log::warn("UStarFade: no spark image ", type);
    }

    // The added 0.02 makes sure the spark shrinks even on a draw of 0, so it does end. From 0.25
    // with a step of 0.1 it lasts three frames.
    Scale_add = engine::Random::range(0.0f, cha) + 0.02f;
    // Adds up to half again in the same direction: 0.06 becomes 0.06 to 0.09, and -0.06 becomes
    // -0.06 to -0.09.
    pos_add += pos_add > 0 ? engine::Random::range(0.0f, pos_add / 2) : engine::Random::range(pos_add / 2, 0.0f);
    Rot_add = engine::Random::range(1.0f, 6.0f) + 8;
    scale(Scale);
    setScale(Scale);

    // A higher ShowPer discards more sparks; the default 5 drops draws from 0 to 5.
    if (showPer >= engine::Random::range(0, 9)) {
        Dispose();
        return;
    }
    if (!n) return;
    const float a = engine::Random::value(), b = engine::Random::value();
    engine::Vec3 p = n->worldPosition();
    p.x += 0.3f * std::sin(std::numbers::pi_v<float> * a);
    p.y += 0.3f * std::sin(std::numbers::pi_v<float> * b);
    n->setWorldPosition(p);
    // Read after the random shift, so the first step carries on from the shifted place.
    pos_tmp = power_direct == 1 ? p.y : p.x;
    addEventListener(Event::ENTER_FRAME, stepHandler());
}

void UStarFade::UpdateEffectBegin() {
    engine::Node* n = node();
    if (!n) return;
    pos_tmp += pos_add;
    engine::Vec3 p = n->worldPosition();
    (power_direct == 1 ? p.y : p.x) = pos_tmp;
    n->setWorldPosition(p);
    Rot += Rot_add;
    engine::Vec3 e = n->localEulerAngles();
    n->setLocalEulerAngles({e.x, e.y, Rot});
    Scale -= Scale_add;
    setScale(Scale);
    // Comes last because Dispose destroys the node used above.
    if (Scale < 0.01f) Dispose();
}

void UStarFade::Dispose() {
    if (deleted()) return;
    removeEventListener(Event::ENTER_FRAME, stepHandler());
    DisplayObject::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
