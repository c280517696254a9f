/*
 * Fills the rows of a composite pop-up with their pictures, labels and downloaded icon. Title,
 * message and button rows share showPicture and differ in the picture set and the drop they hand
 * it. A released button goes through ButtonHandle to the pop-up, which starts closing. The image
 * row instead starts a download in init and gets its texture later, in loadCompleted, so it is
 * blank until then.
 */
#include "windows/PopupRows.h"

#include "core/display/SimpleButton.h"
#include "core/events/MouseEvent.h"
#include "data/Constant.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "platform/UHttp.h"
#include "windows/Popup.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Events::MouseEvent;

namespace {

// Rows and their pictures sit at the pop-up's middle, 1.1 scene units right
// of the row's left edge.
constexpr float kPictureX = 1.1f;

}  // namespace

// An id outside the set, or an empty template in it, is logged and leaves the row without a
// picture; the row keeps its place in the stack.
void wintop::showPicture(const std::vector<engine::Template>& set, int id, float down) {
    if (id < 0 || id >= static_cast<int>(set.size()) || !set[static_cast<size_t>(id)] || !node()) {
        engine::Log::warn("Popup: no picture ", id, " for ", node() ? node()->name() : "a row");
        return;
    }
    engine::Node* n = set[static_cast<size_t>(id)].instantiate(node());
    if (!n) return;
    // Through the row's own transform, so a grown pop-up keeps it centred.
    n->setWorldPosition(node()->localToWorld({kPictureX, -down / 100, 0}));
    picture = n->getComponent<DisplayObject>();
    // Adopted where it stands, so its design position agrees with its node.
    if (picture) addChild(picture.get(), false);
}

// The division is in whole numbers: 42 / 3 is 14, times 4 is 56, halved is 28 px down, which
// showPicture turns into 0.28 scene units.
void wintop::init(const engine::Table& para) {
    showPicture(title, static_cast<int>(para.get("title_id").number()), (height / 3) * 4 / 2.0f);
}

void wintop::Dispose() {
    if (deleted()) return;
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

// Here height is wintopMess's own 40, and 40 / 3 drops its remainder: 13 times 4 is 52, halved is
// 26 px down.
void wintopMess::init(const engine::Table& para) {
    showPicture(message, static_cast<int>(para.get("title_id").number()), (height / 3) * 4 / 2.0f);
}

// Makes ButtonHandle callable by name on top of the names the container already has.
const engine::CallTable& wincenterbutton::calls() {
    static const engine::CallTable t(&DisplayObjectContainer::calls(),
                                     {{"ButtonHandle", engine::CallTable::method(&wincenterbutton::ButtonHandle)}});
    return t;
}

void wincenterbutton::init(const engine::Table& para) {
    ButtonName = para.get("ButtonName").text();
    // rowHeight is virtual because height is a constant of each class: the label sits 17.5 px down
    // in a centre button and 20 px down in a bottom one.
    showPicture(title, static_cast<int>(para.get("title_id").number()), rowHeight() / 2.0f);
    if (auto* b = ButtonBG.get())
        b->addEventListener(MouseEvent::MOUSE_UP, Corvane::Core::Events::EventHandlerFunction(
                                                      this, &wincenterbutton::ButtonHandle));
}

void wincenterbutton::ButtonHandle() {
    // Popup_Root is set by the pop-up before init. Once it is reset or its pop-up is gone, a
    // release does nothing.
    if (auto* p = Popup_Root.get()) p->DoButtonHandle(ButtonName);
}

void wincenterbutton::Dispose() {
    if (deleted()) return;
    Popup_Root.reset();
    wintop::Dispose();
}

const engine::CallTable& winImageload::calls() { return DisplayObjectContainer::calls(); }

void winImageload::init(const engine::Table&) {
    if (!node()) return;
    engine::Node* holder = engine::Node::create("loader", node());
    UHttp* http = UHttp::Create(holder);
    Http = http;
    // Both listeners are attached before Read starts the request, so neither outcome can arrive
    // unheard.
    http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE, doneHandler());
    http->addEventListener(UHttp::EVENT_HTTP_ERROR, errorHandler());
    http->Read(GameData::getInstance().tujian_icon + ".png", UHttp::image, true, false,
               Constant::ImageServiceHost + Constant::image_Path);
}

void winImageload::loadCompleted() {
    UHttp* http = Http.get();
    DisplayObject* img = Images.get();
    // The answer comes later than init, so the loader, the picture node and the texture are each
    // checked again before use.
    if (!http || !img || !img->node() || !http->GetTexture()) return;
    auto* r = img->node()->getComponent<engine::SpriteRenderer>();
    if (!r) r = img->node()->addComponent<engine::SpriteRenderer>();
    r->sortingLayerName = "winAd";
    r->sortingOrder = 1;
    r->material().mainTexture = http->GetTexture();
}

void winImageload::loadError() {
    engine::Log::info("Popup: the icon did not load; the image row stays blank");
}

void winImageload::Dispose() {
    if (deleted()) return;
    Popup_Root.reset();
    // The loader is disposed before the row's own node goes, as its holder node is a child of that
    // node.
    if (auto* http = Http.get()) http->Dispose();
    Http.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
