#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "windows/WindowsBase.h"

namespace duolink {

// One row of a composite pop-up, in display order.
struct poppara {
    std::int32_t type = 0;      // 0 title, 1 message, 2 centre button, 3 bottom button, 4 image
    std::int32_t title_id = 0;  // the row's picture
    std::string ButtonName;     // reported when a button row is released
    std::string imageurl;       // not read
};

// A window stacked from rows: centred, blocking every touch beneath it,
// closing with the name of the button released and handing that name to
// its page's PopUpCloseHandle (IPopupOwner).
class Popup : public WindowsBase {
public:
    void Init(const std::vector<poppara>& popAry);
    void DoButtonHandle(const std::string& Name);
    void WindowsOut(const std::string& Type) override;
    void Dispose() override;

    engine::Template wintop_link, wintopMess_link, wincenterbutton_link, winButtomButton_link, winImageload_link;
    std::int32_t window_width = 220;
    std::int32_t window_height = 0;
    float init_x = 0;
    float init_y = 0;
    std::vector<engine::Ref<Corvane::Core::Display::DisplayObject>> ObjAry;
};

}  // namespace duolink
