#pragma once

#include <string>

namespace Corvane::Core::Events {

// Pointer event names sent by interactive objects.
struct MouseEvent {
    static inline const std::string MOUSE_DOWN = "mousedown";
    static inline const std::string MOUSE_UP = "mouseup";
    static inline const std::string MOUSE_UPOUTSIDE = "mouseupout";
    static inline const std::string MOUSE_MOVE = "mouseDrag";
    static inline const std::string DOUBLE_CLICK = "doubleClick";
};

}  // namespace Corvane::Core::Events
