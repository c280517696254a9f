#pragma once

#include <cstdint>

#include "core/events/EventHandlerFunction.h"

namespace Corvane::Core::Utils {

// An argument-less handler bound to an owner.
using DynamicObjectHandlerFunction = Events::HandlerFunction<>;

// One handler per integer id, called on demand.
class IDynamicObject {
public:
    virtual ~IDynamicObject() = default;
    virtual void addDynamicHandle(std::int32_t doId, const DynamicObjectHandlerFunction& handler) = 0;
    virtual void doDynamicHandle(std::int32_t doId) = 0;
    virtual void removeDynamicHandle(std::int32_t doId) = 0;
    virtual bool hadDynamicHandle(std::int32_t doId) const = 0;
};

}  // namespace Corvane::Core::Utils
