/*
 * Fetches the announced level file while the stage ignores pointer input, then reports 1 or 0 to
 * the stage. Both results pass through finish, which is the one place that gives the input back,
 * so a new way to end the download must go through it too. The view does not remove itself when
 * the download ends; that is left to Dispose.
 */
#include "pages/UpdateView.h"

#include "core/display/Stage.h"
#include "data/Constant.h"
#include "data/GameData.h"
#include "engine/base/CallTable.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "pages/LoadView.h"
#include "platform/UHttp.h"
#include "i18n/Language.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;

const engine::CallTable& UpdateView::calls() {
    // Chained to the base table, so the names known there stay callable on this view.
    static const engine::CallTable table{&DisplayObjectContainer::calls(),
                                         {{"init", engine::CallTable::method(&UpdateView::init)}}};
    return table;
}

void UpdateView::init() {
    if (auto* bg = Bg.get()) addChild(bg, false);
    // The spinner is optional. An instance without a LoadView is destroyed so that no stray node
    // remains, and the download starts either way.
    engine::Node* n = Loading_Link ? Loading_Link.instantiate(nullptr) : nullptr;
    if (auto* spinner = n ? n->getComponent<LoadView>() : nullptr) {
        addChild(spinner);
        spinner->init(0, -100);
        Loading_object = spinner;
    } else if (n) {
        n->destroy();
    }
    if (auto* s = stage()) s->mouseChildren(false);

    GameData& gd = GameData::getInstance();
    UHttp* http = UHttp::Create(node());
    Http = http;
    // Both listeners are in place before Read, so even an immediate result reaches finish.
    http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE, EventHandlerFunction(this, &UpdateView::loadCompletedHandle));
    http->addEventListener(UHttp::EVENT_HTTP_ERROR, EventHandlerFunction(this, &UpdateView::loadErrorHandle));
    http->Read(gd.config_json_name, UHttp::json, false, false, Constant::TxtServiceHost + gd.ConfigFilePath);
}

void UpdateView::finish(int success) {
    Corvane::Core::Display::Stage* s = stage();
    // A reference of its own, tested again after the stage has been told, so the spinner can be
    // removed whatever loadConfigCompleted does to this view.
    engine::Ref<LoadView> spinner = Loading_object;
    if (s) {
        s->mouseChildren(true);
        s->loadConfigCompleted(success);
    }
    if (auto* l = spinner.get()) l->Dispose();
    Loading_object.reset();
}

void UpdateView::loadCompletedHandle() { finish(1); }

void UpdateView::loadErrorHandle() {
    engine::Log::info("update: the new level file could not be fetched; the current one stays");
    // Ends the wait first, so pointer input is back on before the message window opens.
    finish(0);
    GameData::getInstance().ShowWindows(i18n::mark("Network Error"),
                                          i18n::mark("Please open the network to Update More game levels!"));
}

void UpdateView::Dispose() {
    // A second call returns here, so the request and the node are not torn down twice.
    if (deleted()) return;
    if (auto* h = Http.get()) h->Dispose();
    Http.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
