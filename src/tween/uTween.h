#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/EaseCurves.h"
#include "core/utils/Point.h"
#include "engine/scene/Component.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
}

namespace Corvane::Core::Display {
class DisplayObject;
}

namespace duolink {

// Eased move tweens of display objects, described by argument tables. Each
// launched tween is a component on its target's node; a process-wide
// registry keeps every live tween's table, newest first.
class uTween : public engine::Component {
public:
    using Point = Corvane::Core::Utils::Geom::Point;
    using TablePtr = std::shared_ptr<engine::Table>;
    using EasingFunction = Corvane::Core::Utils::EaseCurves::EasingFunction;
    using ApplyTween = void (uTween::*)();

    enum class LoopType { none = 0, loop = 1, pingPong = 2 };
    enum class EaseType {
        easeInQuad,
        easeOutQuad,
        easeInOutQuad,
        easeInCubic,
        easeOutCubic,
        easeInOutCubic,
        easeInQuart,
        easeOutQuart,
        easeInOutQuart,
        easeInQuint,
        easeOutQuint,
        easeInOutQuint,
        easeInSine,
        easeOutSine,
        easeInOutSine,
        easeInExpo,
        easeOutExpo,
        easeInOutExpo,
        easeInCirc,
        easeOutCirc,
        easeInOutCirc,
        linear,
        spring,
        easeInBounce,
        easeOutBounce,
        easeInOutBounce,
        easeInBack,
        easeOutBack,
        easeInOutBack,
        easeInElastic,
        easeOutElastic,
        easeInOutElastic,
        punch
    };
    // Read and checked only; moves always happen in the parent's frame.
    enum class Space { world = 0, own = 1 };

    struct Defaults {
        static constexpr float time = 1;
        static constexpr float delay = 0;
        static constexpr LoopType loopType = LoopType::none;
        static constexpr EaseType easeType = EaseType::easeOutExpo;
        static constexpr Space space = Space::own;
        static constexpr bool useRealTime = false;
        static constexpr float updateTimePercentage = 0.05f;
        static constexpr float updateTime = updateTimePercentage;
        static constexpr engine::Vec3 up{0, 1, 0};
    };

    // What a tween is attached to: a display object or its node.
    struct Target {
        Target(engine::Node* n) : node(n) {}
        Target(engine::Component* c);
        engine::Node* node = nullptr;
    };

    // Alternating keys and values. Points become shared point values (so a
    // point keeps its identity), enumerations stay themselves. Null for an
    // odd count.
    template <class... A>
    static TablePtr Hash(A&&... items) {
        return HashList({toValue(std::forward<A>(items))...});
    }
    static TablePtr HashList(const std::vector<engine::Value>& items);
    // Numbers in `args` become single precision in place; the result is a
    // new table with lower-cased keys.
    static TablePtr ModifyArgs(const TablePtr& args);

    static void MoveTo(Target target, const Point& position, float time);
    static void MoveTo(Target target, const TablePtr& args);
    // Puts the target at the start point at once and moves it back.
    static void MoveFrom(Target target, const Point& position, float time);
    static void MoveFrom(Target target, const TablePtr& args);
    static void MoveBy(Target target, const Point& amount, float time);
    static void MoveBy(Target target, const TablePtr& args);
    static void MoveAdd(Target target, const Point& amount, float time);
    static void MoveAdd(Target target, const TablePtr& args);

    // `type` filters by kind followed by method, cut to the filter's length
    // and compared without case: "move" matches every move, "moveto" only
    // "to" moves. A filter longer than that text matches nothing.
    static void Pause();
    static void Pause(const std::string& type);
    static void Pause(Target target);
    static void Pause(Target target, const std::string& type);
    static void Resume();
    static void Resume(const std::string& type);
    static void Resume(Target target);
    static void Resume(Target target, const std::string& type);
    // Registry tables, or tweens attached to the target.
    static int Count();
    static int Count(const std::string& type);
    static int Count(Target target);
    static int Count(Target target, const std::string& type);
    static void Stop();
    static void Stop(const std::string& type);
    static void Stop(Target target);
    static void Stop(Target target, const std::string& type);
    static void StopByName(const std::string& name);
    static void StopByName(Target target, const std::string& name);

    // One step of the look-at steering.
    static void LookUpdate(Target target, const TablePtr& args);

    // A random 128-bit identifier, 36-character hyphenated hex.
    static std::string GenerateID();
    static EasingFunction easingFor(EaseType type);
    static const std::vector<TablePtr>& tweens() { return registry(); }
    // Point values as tables carry them.
    static engine::Value PointValue(std::shared_ptr<Point> p) {
        return engine::Value(std::any(std::move(p)));
    }
    static engine::Value PointValue(const Point& p) { return PointValue(std::make_shared<Point>(p)); }
    // Stops everything and empties the registry; tests only.
    static void reset();

    class LaunchKey {
        friend class uTween;
        LaunchKey() = default;
    };
    uTween(LaunchKey, TablePtr args);

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    // Leaves the registry and destroys the component.
    void Dispose();

    std::string id;
    std::string type;
    std::string method;
    std::string _name;
    float time = Defaults::time;
    float delay = Defaults::delay;
    LoopType loopType = Defaults::loopType;
    EaseType easeType = Defaults::easeType;
    bool isRunning = false;
    bool isPaused = false;
    float runningTime = 0;
    float percentage = 0;
    float delayStarted = 0;
    TablePtr tweenArguments;
    float lastRealTime = 0;
    bool loop = false;
    bool reverse = false;
    bool wasPaused = false;
    bool physics = false;
    Space space = Defaults::space;
    bool useRealTime = Defaults::useRealTime;
    EasingFunction ease = nullptr;
    ApplyTween apply = nullptr;
    std::array<Point, 6> point3s{};
    Point preUpdate;
    engine::Vec3 postUpdate{};
    engine::Ref<Corvane::Core::Display::DisplayObject> displayObject;
    bool tween_deleted = false;

private:
    static std::vector<TablePtr>& registry();
    // Marks `args` a move with `method`, registers it and attaches the tween.
    static void Launch(Target target, const TablePtr& args, const char* method);
    static std::vector<uTween*> attached(engine::Node* node);
    static std::vector<engine::Node*> registryTargets();
    bool matchesType(const std::string& filter) const;

    template <class T>
    static engine::Value toValue(T&& v) {
        using D = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<D, Point>)
            return PointValue(v);
        else if constexpr (std::is_same_v<D, std::shared_ptr<Point>>)
            return PointValue(v);
        else if constexpr (std::is_enum_v<D>)
            return engine::Value(std::any(v));
        else
            return engine::Value(std::forward<T>(v));
    }

    void RetrieveArgs();
    void TweenStart();
    void TweenUpdate();
    void TweenComplete();
    void TweenLoop();
    void TweenRestart();
    void ConflictCheck();
    void GenerateTargets();
    void UpdatePercentage();
    void ApplyMoveToTargets();
    void ApplyMoveByTargets();
    // The eased point of this step, set on the object; null without one.
    Corvane::Core::Display::DisplayObject* easeMove();
    void ApplyNothing() {}
    void CallBack(const std::string& callbackType);
    void beginDelay(float seconds);
    void PauseTween();
    void ResumeTween();

    bool pendingStart_ = true;
    bool waitingDelay_ = false;
    float delayLeft_ = 0;
    bool disposed_ = false;
};

}  // namespace duolink
