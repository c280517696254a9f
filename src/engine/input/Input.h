#pragma once

#include <string>
#include <vector>

#include "engine/input/Collider.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

// The primary pointer (mouse, or the first touch). Presses go to the
// collider under the pointer; release and per-frame drag go to the one
// pressed, wherever the pointer is.
class Input {
public:
    // Pointer position in screen pixels, origin bottom-left.
    static Vec2 mousePosition() { return pos_; }
    static bool pointerHeld() { return held_; }
    // True while the pointer moves about without being held (a mouse over
    // the window); a press, a release or a touch ends it.
    static bool hovering() { return hovering_; }

    // Fed by the window's events and by scripts; delivered in dispatch().
    static void pointerDown(Vec2 screen);
    static void pointerUp(Vec2 screen);
    static void pointerMove(Vec2 screen);
    static void key(const std::string& name);
    // Text typed (UTF-8), as the window's text input gives it.
    static void text(const std::string& utf8);

    // Delivers queued pointer events to colliders, then the drag call to
    // the pressed collider if the pointer is held. Once per frame.
    static void dispatch();
    // Keys pressed since the last dispatch (names as SDL gives them).
    static const std::vector<std::string>& keysThisFrame() { return keysNow_; }
    // Text typed since the last dispatch.
    static const std::string& textThisFrame() { return textNow_; }
    // Set while a text field takes the keys, so key bindings leave them
    // alone (letters type, Escape and Return belong to the field).
    static void setTextEntry(bool on) { textEntry_ = on; }
    static bool textEntry() { return textEntry_; }
    static BoxCollider2D* pressed() { return pressed_.get(); }
    static void reset();

private:
    enum class Kind { Down, Up, Move };
    struct Pending {
        Kind kind;
        Vec2 pos;
    };
    static inline Vec2 pos_{};
    static inline bool held_ = false;
    static inline bool hovering_ = false;
    static inline Ref<BoxCollider2D> pressed_;
    static inline std::vector<Pending> queue_;
    static inline std::vector<std::string> keys_, keysNow_;
    static inline std::string text_, textNow_;
    static inline bool textEntry_ = false;
};

}  // namespace engine
