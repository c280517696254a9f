#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/Point.h"
#include "core/utils/Rectangle.h"
#include "engine/scene/Template.h"
#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
class Sprite;
class MovieClip;
}  // namespace Corvane::Core::Display
namespace Corvane::Core::Utils {
class Timer;
}

namespace Corvane::Core::Window {

// A small window around a line or two of bitmap-font text: a nine-slice
// bubble sized to the text, an optional close button, an optional countdown
// after which it closes itself, and optional dragging.
//
// It lives beside the window base it derives from rather than in core/,
// which may not reach the game's window layer. The pointer-mark variant
// (showTipHandle with a position) is never asked for by the game and is not
// built: the flag is read and kept, and only moves the text as the layout
// rule says.
class Tip : public duolink::WindowsBase {
public:
    enum class PostionType {
        topleft = 0,
        topcenter = 1,
        topright = 2,
        centerleft = 3,
        centerright = 4,
        bottomleft = 5,
        bottomcenter = 6,
        bottomright = 7
    };
    // Event dispatched on the root page when a tip with needCloseEvent goes.
    static inline const std::string CLOSE_TIP_EVENT = "closeTipEvent";

    // Slice source sizes, design px: columns left, centre, right; rows top,
    // centre, bottom.
    static constexpr std::array<float, 3> kSliceWidth{25, 10, 25};
    static constexpr std::array<float, 3> kSliceHeight{17, 13, 21};
    static constexpr float kCloseButtonSize = 40;
    // y of a tip shown without a position, in its container.
    static constexpr float kDefaultY = 680;

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // Para keys: "delayMiss", "postion" (Point), "autoClose", "canDrag",
    // "dragRect" (Rectangle), "showTipHandle", "needCloseEvent",
    // "needAdapte".
    void Init(const std::string& fontName, const std::string& txtstr, const engine::Table& FontPara,
              const engine::Table* Para = nullptr);
    void WindowsIn(const std::string& para) override;
    void closeBtnHandle();
    void WaitDissComplete();
    void WindowsOut(const std::string& Type) override;
    void Dispose() override;

    std::int32_t tipType() const { return _tipType; }
    void tipType(std::int32_t t) { _tipType = t; }

    engine::Template tipHandle_link;
    engine::Ref<Display::MovieClip> TipHandleObject;
    engine::Ref<Display::SimpleButton> closeBtn;
    engine::Ref<Display::Sprite> Figure9Hoot;
    // Rows top, centre, bottom; each left, centre, right.
    engine::Ref<Display::DisplayObject> Figure9_left_top, Figure9_center_top, Figure9_right_top;
    engine::Ref<Display::DisplayObject> Figure9_left_center, Figure9_center_center, Figure9_right_center;
    engine::Ref<Display::DisplayObject> Figure9_left_bottom, Figure9_center_bottom, Figure9_right_bottom;
    engine::Ref<Display::DisplayObjectContainer> Text;
    engine::Ref<Utils::Timer> DimissTimer;
    std::optional<Utils::Geom::Point> postion;
    float delayMiss = 1.3f;
    bool autoClose = true;
    bool canDrag = false;
    bool showTipHandle = false;
    bool needCloseEvent = false;
    bool needAdapte = true;
    PostionType closePostion = PostionType::bottomcenter;
    std::optional<Utils::Geom::Rectangle> dragRect;
    std::int32_t _tipType = duolink::WindowsBase::TipWindow_Id;

private:
    void readPara(const engine::Table& Para);
    void layout(float w, float H);
    void dragDown();
    void dragUp();
    Events::EventHandlerFunction closeHandler() { return {this, &Tip::closeBtnHandle}; }
    Events::EventHandlerFunction timerHandler() { return {this, &Tip::WaitDissComplete}; }
    Events::EventHandlerFunction downHandler() { return {this, &Tip::dragDown}; }
    Events::EventHandlerFunction upHandler() { return {this, &Tip::dragUp}; }
    bool closeEventSent_ = false;
};

}  // namespace Corvane::Core::Window
