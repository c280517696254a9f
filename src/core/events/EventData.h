#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Events {

// Payload a sender makes for one dispatch and passes as the event's data
// (by pointer; the event holds it weakly).
class EventData : public engine::Object {
public:
    EventData() = default;
    explicit EventData(engine::Value data) : data(std::move(data)) {}
    EventData(std::int32_t int_data, std::string str_data)
        : int_data(int_data), str_data(std::move(str_data)) {}

    std::int32_t int_data = 0;
    std::string str_data;
    engine::Value data;
};

}  // namespace Corvane::Core::Events
