/*
 * Stacks rows made from templates into one column, centres it on the window's origin and passes on
 * the name of the button that closes it. Init builds the rows before it registers and shows the
 * window through the base. A button row calls DoButtonHandle, which starts the exit animation;
 * when that ends, the base calls WindowsOut by name and the page gets the button's name.
 */
#include "windows/Popup.h"

#include <cmath>

#include "core/utils/CoordinateSystem.h"
#include "engine/base/Log.h"
#include "engine/input/Collider.h"
#include "engine/scene/Node.h"
#include "windows/IPopupOwner.h"
#include "windows/PopupRows.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Utils::Geom::CoordinateSystem;

void Popup::Init(const std::vector<poppara>& popAry) {
    engine::Node* n = node();
    if (!n) return;
    auto* box = n->getComponent<engine::BoxCollider2D>();
    if (!box) box = n->addComponent<engine::BoxCollider2D>();
    box->offset = {0, 0};
    box->size = {CoordinateSystem::Scene_Clip_Width, CoordinateSystem::Scene_Clip_Height};
    // Blocks beneath it from the first frame of its entrance too.
    box->cover = true;

    // init_y is the top of the next row. A title, a message and a centre button start at 0, 42 and
    // 82 and leave it at 117.
    for (const poppara& p : popAry) {
        const engine::Template* link = nullptr;
        int h = 0;
        switch (p.type) {
            case 0: link = &wintop_link, h = wintop::height; break;
            case 1: link = &wintopMess_link, h = wintopMess::height; break;
            case 2: link = &wincenterbutton_link, h = wincenterbutton::height; break;
            case 3: link = &winButtomButton_link, h = winButtomButton::height; break;
            case 4: link = &winImageload_link, h = winImageload::height; break;
            default: continue;
        }
        engine::Node* rn = *link ? link->instantiate(n) : nullptr;
        auto* row = rn ? rn->getComponent<DisplayObject>() : nullptr;
        // A row that can't be built is dropped before init_y grows, so it leaves no gap in the
        // stack.
        if (!row) {
            if (rn) rn->destroy();
            engine::Log::warn("Popup: no template for row kind ", p.type);
            continue;
        }
        addChild(row, true);
        if (p.type == 4) {
            const DisplayObject* up = parent();
            row->y(init_y + (up ? up->y() : 0));
        } else {
            row->y(init_y);
        }
        init_y += static_cast<float>(h);
        engine::Table para{{"title_id", p.title_id}};
        // The most derived classes are tested first: the button rows and wintopMess are wintop
        // too, so testing wintop earlier would catch them and leave ButtonName and Popup_Root
        // unset.
        if (auto* b = dynamic_cast<wincenterbutton*>(row)) {
            b->Popup_Root = this;
            para.set("ButtonName", p.ButtonName);
            b->init(para);
        } else if (auto* m = dynamic_cast<wintopMess*>(row)) {
            para.set("ButtonName", p.ButtonName);
            m->init(para);
        } else if (auto* t = dynamic_cast<wintop*>(row)) {
            t->init(para);
        } else if (auto* img = dynamic_cast<winImageload*>(row)) {
            img->Popup_Root = this;
            img->init(engine::Table{});
        }
        ObjAry.emplace_back(row);
    }
    window_height = static_cast<std::int32_t>(init_y);
    // Moves the origin from the stack's top left to its middle. For a height of 117, up is 59, so
    // tops 0, 42 and 82 become -59, -17 and 23, while x drops by 110.
    const float up = std::ceil(init_y / 2);
    for (auto& r : ObjAry)
        if (DisplayObject* row = r.get()) row->SetFlashPostion(row->x() - static_cast<float>(window_width) / 2,
                                                               row->y() - up);
    // Comes last so that the rows are in place when the entrance starts. Id 0 asks for an
    // automatic id.
    WindowsBase::Init(0);
}

void Popup::DoButtonHandle(const std::string& Name) { HideWindow(Name); }

void Popup::WindowsOut(const std::string& Type) {
    if (auto* page = dynamic_cast<IPopupOwner*>(root()))
        page->PopUpCloseHandle(Type);
    else
        engine::Log::warn("Popup: closed with \"", Type, "\" outside a page");
}

void Popup::Dispose() {
    if (deleted()) return;
    // A row that is already gone reads as null here and is skipped.
    for (auto& r : ObjAry)
        if (DisplayObject* row = r.get()) row->Dispose();
    ObjAry.clear();
    WindowsBase::Dispose();
}

}  // namespace duolink
