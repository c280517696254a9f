#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace Corvane::Core::Events {

class IDispatcher;

// One dispatch: made fresh by the dispatcher and handed to data handlers.
class Event {
public:
    static inline const std::string ENTER_FRAME = "enterframe";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string REMOVED = "removed";
    static inline const std::string FLY_SCORE_END = "flyscoreend";
    static inline const std::string POP_SCORE_END = "popscoreend";

    Event(std::int32_t id, std::string name, engine::Value data, IDispatcher* dispatcher)
        : _id(id), _name(std::move(name)), _data(std::move(data)), _dispatcher(dispatcher) {}

    // The key of an event name; integer ids are their own keys, in the same
    // key space.
    static std::int32_t keyOf(std::string_view name);

    std::int32_t id() const { return _id; }
    const std::string& name() const { return _name; }
    const engine::Value& data() const { return _data; }
    IDispatcher* target() const { return _dispatcher; }
    IDispatcher* dispatcher() const { return _dispatcher; }
    const void* currentTarget() const { return _currentTarget; }
    bool isStoped() const { return _isStoped; }
    bool isLocked() const { return _isLocked; }

    // The payload as T: an engine object passed by pointer, or a
    // shared_ptr<T> passed inside the value.
    template <class T>
    T* dataAs() const {
        if (auto o = _data.object()) return dynamic_cast<T*>(o);
        if (auto p = _data.anyAs<std::shared_ptr<T>>()) return p->get();
        return nullptr;
    }

    void stopPropagation() { _isStoped = true; }
    void stopImmediatePropagation() {
        _isStoped = true;
        _isLocked = true;
    }
    // The stop rule: whether a handler owned by `owner` may run now.
    bool canBeDisptached(const void* owner);

private:
    std::int32_t _id;
    std::string _name;
    engine::Value _data;
    IDispatcher* _dispatcher;
    bool _isStoped = false;
    bool _isLocked = false;
    const void* _currentTarget = nullptr;
};

}  // namespace Corvane::Core::Events
