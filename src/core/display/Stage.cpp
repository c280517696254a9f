#include "core/display/Stage.h"

#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

namespace {

engine::Node* clone(const engine::Template& t) { return t ? t.instantiate(nullptr) : nullptr; }

}  // namespace

engine::Node* Stage::GetInstantiateObject(const std::string& Type) const {
    if (Type == "Object") return clone(emptyObject_link);
    if (Type == "Font") return clone(ImageText_link);
    if (Type == "Tip") return clone(Tip_link);
    if (Type == "PopAd") return clone(PopAd_link);
    if (Type == "Graphics") return clone(Graphics_link);
    return nullptr;
}

engine::Node* Stage::GetObject() const { return clone(emptyObject_link); }

engine::Template Stage::getPageTemplates(int ID) const {
    if (ID < 0 || ID >= static_cast<int>(Pages.size())) return {};
    return Pages[static_cast<size_t>(ID)];
}

void Stage::Trace(const std::string& msg, bool debugPrint) {
    if (Utils::FrameworkFlags::IsDebug == debugPrint) engine::Log::info(msg);
}

void Stage::Init() {
    if (InitSequence) InitSequence(*this);
}

void Stage::Dispose() {
    if (deleted()) return;
    clearEvents();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Display

namespace Corvane::Core::Utils::Geom {

// Declared with the mapping, defined here: the geometry sits below the
// display classes and must not include them.
bool CoordinateSystem::isStage(const Display::DisplayObject* parent) {
    return dynamic_cast<const Display::Stage*>(parent) != nullptr;
}

}  // namespace Corvane::Core::Utils::Geom
