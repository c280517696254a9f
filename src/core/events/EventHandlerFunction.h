#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/base/Object.h"

namespace Corvane::Core::Events {

class Event;

// A function bound to an owner. Two handlers are equal when both the owner
// and the function are the same (member pointer, free function pointer or
// an explicit tag). An owner that is an engine object is held weakly: once
// it is destroyed the handler does nothing.
template <class... Args>
class HandlerFunction {
public:
    HandlerFunction() = default;

    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C*, Args...> HandlerFunction(
        C* owner, M method)
        : owner_(address(owner)),
          fn_([owner, method](Args... a) { std::invoke(method, owner, std::forward<Args>(a)...); }),
          kind_(Kind::Member) {
        static_assert(sizeof(M) <= sizeof(key_), "member pointer too large");
        std::memcpy(key_.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<C>>)
            if (owner) life_ = owner->liveness();
    }

    HandlerFunction(void (*fn)(Args...)) : fn_(fn), kind_(Kind::Free) {
        static_assert(sizeof(fn) <= sizeof(key_));
        std::memcpy(key_.data(), &fn, sizeof(fn));
    }

    // A closure with an explicit identity: equal to another when owner and
    // tag both match.
    HandlerFunction(const void* owner, const void* tag, std::function<void(Args...)> fn)
        : owner_(owner), fn_(std::move(fn)), kind_(Kind::Tagged) {
        std::memcpy(key_.data(), &tag, sizeof(tag));
    }

    // The owner as the stop rule compares it (most-derived address).
    const void* owner() const { return owner_; }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool ownerAlive() const { return !life_ || life_->alive; }

    void operator()(Args... a) const {
        if (fn_ && ownerAlive()) fn_(std::forward<Args>(a)...);
    }

    friend bool operator==(const HandlerFunction& l, const HandlerFunction& r) {
        return l.kind_ == r.kind_ && l.owner_ == r.owner_ && l.key_ == r.key_;
    }

private:
    enum class Kind : unsigned char { None, Member, Free, Tagged };

    template <class C>
    static const void* address(C* p) {
        if constexpr (std::is_polymorphic_v<C>)
            return p ? dynamic_cast<const void*>(p) : nullptr;
        else
            return static_cast<const void*>(p);
    }

    const void* owner_ = nullptr;
    std::function<void(Args...)> fn_;
    std::shared_ptr<engine::Liveness> life_;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
    Kind kind_ = Kind::None;
};

// Called with nothing: the handler only learns that the event happened.
using EventHandlerFunction = HandlerFunction<>;
// Called with the event: reads its data or stops its propagation.
using DataEventHandlerFunction = HandlerFunction<Event&>;

}  // namespace Corvane::Core::Events
