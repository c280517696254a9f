/*
 * Hands out clones of scene templates, passes navigation on to the page manager and runs the
 * game's installed hooks at fixed points. The hooks are optional; an unset one is skipped. The
 * update view lives between two calls: ShowloadConfigView creates and remembers it,
 * loadConfigCompleted disposes it. Dispose drops the page manager, after which navigation calls do
 * nothing.
 */
#include "core/display/Stage.h"

#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "core/utils/Timer.h"
#include "engine/base/CallTable.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

namespace {

// An empty template gives null, so callers must check the result.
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
    // With three pages, IDs 0 to 2 are valid; -1 and 3 give the empty template.
    if (ID < 0 || ID >= static_cast<int>(Pages.size())) return {};
    return Pages[static_cast<size_t>(ID)];
}

void Stage::Trace(const std::string& msg, bool debugPrint) {
    if (Utils::FrameworkFlags::IsDebug == debugPrint) engine::Log::info(msg);
}

const engine::CallTable& Stage::calls() {
    // Built once, on the first call, and linked to Sprite's table. The strings are what by-name
    // callers use, so they must stay when a method is renamed.
    static const engine::CallTable table{
        &Sprite::calls(),
        {{"ChangeSceneComplete", engine::CallTable::method(&Stage::ChangeSceneComplete)},
         {"CheckServiceData", engine::CallTable::method(&Stage::CheckServiceData)},
         {"loadConfigCompleted", engine::CallTable::method(&Stage::loadConfigCompleted)}}};
    return table;
}

void Stage::Init() {
    if (InitSequence) InitSequence(*this);
}

void Stage::GoToPage(int Page_id, const engine::Table& Para) {
    if (pageManager) pageManager->GoToPage(Page_id, Para);
}

void Stage::BackToPage(int Page_id, const engine::Table& Para) {
    if (pageManager) pageManager->BackToPage(Page_id, Para);
}

void Stage::ChangeSceneComplete(const engine::Table& Para) {
    if (pageManager) pageManager->ChangeScene(false, "Come", Para);
}

void Stage::LevelSelectHandle(int LevelNum) {
    if (pageManager) pageManager->LevelSelect(LevelNum);
}

void Stage::ShowloadConfigView() {
    engine::Node* n = clone(updateView_link);
    auto* view = n ? n->getComponent<DisplayObject>() : nullptr;
    if (!view) {
        // A clone without a DisplayObject was never adopted, so it is destroyed here rather than
        // left behind.
        if (n) n->destroy();
        engine::Log::warn("stage: no update view to show");
        return;
    }
    // Stored before "init" runs, so a loadConfigCompleted call made from inside it already finds
    // the view.
    updateView_object = view;
    addChild(view, false);
    engine::callByName(view, "init");
}

void Stage::loadConfigCompleted(int success) {
    if (ConfigLoadedSequence) ConfigLoadedSequence(*this, success);
    if (auto* view = updateView_object.get()) view->Dispose();
    updateView_object.reset();
}

void Stage::CheckServiceData() {
    // The timer is cleared before the hook, so a new DelayTimer set by the hook survives.
    if (auto* t = DelayTimer.get()) t->Dispose();
    DelayTimer.reset();
    if (ServiceSequence) ServiceSequence(*this);
}

void Stage::onApplicationQuit() {
    if (LeaveSequence) LeaveSequence(*this);
}

void Stage::onApplicationFocus(bool focused) {
    // Gaining focus does nothing. The hook can run several times in one session, on each loss of
    // focus and again on quit.
    if (!focused && LeaveSequence) LeaveSequence(*this);
}

void Stage::Dispose() {
    // A repeated call ends here.
    if (deleted()) return;
    pageManager.reset();
    clearEvents();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Display

namespace Corvane::Core::Utils::Geom {

// Declared with the mapping, defined here: the geometry sits below the
// display classes and must not include them.
bool CoordinateSystem::isStage(const Display::DisplayObject* parent) {
    // A null parent gives false; a class derived from Stage counts as a stage.
    return dynamic_cast<const Display::Stage*>(parent) != nullptr;
}

}  // namespace Corvane::Core::Utils::Geom
