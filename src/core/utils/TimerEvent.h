#pragma once

#include <memory>
#include <string>

#include "engine/base/Value.h"

namespace Corvane::Core::Utils {

// Payload of a timer's events; a timer makes one per kind and reuses it.
class TimerEvent {
public:
    static inline const std::string TIMER = "Timer";
    static inline const std::string TIMER_COMPLETE = "Timer_completed";

    explicit TimerEvent(std::shared_ptr<engine::Table> TimePara) : TimePara(std::move(TimePara)) {}

    std::shared_ptr<engine::Table> TimePara;
};

}  // namespace Corvane::Core::Utils
