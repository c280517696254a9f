#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/base/Easing.h"
#include "engine/base/Math.h"
#include "engine/base/Value.h"

namespace engine {

class Node;
struct Material;

// The tweening package for scene nodes: scale, fade, move (to a point or
// along a path) and shake, driven by argument tables. Each tween is a
// component on its node, so it ends with the node, and it advances in the
// ordinary per-frame pass on game time.
//
// Keys (case does not matter): "time" (s, default 1), "delay" (s),
// "speed" (units per second, replaces "time"), "easetype" (a curve name,
// default easeOutExpo), "looptype" ("none", "loop", "pingPong"),
// "oncomplete"/"onstart" (an operation name) with "...target" (default:
// every component of the tweened node) and "...params" (the one argument),
// "islocal" (moves and position shakes in the parent's space; default world
// space), and per kind "scale", "alpha", "position", "path", "amount" or
// the single axes "x", "y", "z".
//
// A tween that starts while another of the same kind runs on the node
// replaces it, unless both were given equal tables: then the newcomer is
// dropped and the running one goes on (so a shake restarted every frame
// plays out instead of stacking).
class NodeTween : public Component {
public:
    enum class Kind { ScaleTo, ScaleFrom, FadeTo, MoveTo, ShakePosition, ShakeScale };
    enum class Loop { None, Loop, PingPong };

    // Scales to "scale" (a vector, or a number for all axes) or the given
    // axes.
    static NodeTween* ScaleTo(Node* node, const Table& args);
    static NodeTween* ScaleTo(Node* node, Vec3 scale, float time);
    // Sets the node to "scale" at once and tweens back to its scale.
    static NodeTween* ScaleFrom(Node* node, const Table& args);
    // Fades every material under the node (main colour and named colour
    // slots) to "alpha".
    static NodeTween* FadeTo(Node* node, const Table& args);
    static NodeTween* FadeTo(Node* node, float alpha, float time);
    // Moves to "position" (a vector or a node) or the given axes, or along
    // "path" (a list of points, entered from the current position).
    static NodeTween* MoveTo(Node* node, const Table& args);
    static NodeTween* MoveTo(Node* node, Vec3 position, float time);
    // Random offsets within ±"amount", fading out over the time; the node
    // is back at its start at the end.
    static NodeTween* ShakePosition(Node* node, const Table& args);
    static NodeTween* ShakeScale(Node* node, const Table& args);
    // Ends every tween on the node (and below it) now, without callbacks.
    // A shake puts its node back at its start.
    static void Stop(Node* node, bool includeChildren = false);
    // Tweens still going on the node (waiting or running).
    static int Count(const Node* node);

    explicit NodeTween(Kind kind, const Table& args);
    ~NodeTween() override;

    Kind kind() const { return kind_; }
    Ease easeType() const { return ease_; }
    Loop loopType() const { return loop_; }
    float duration() const { return time_; }
    bool running() const { return begun_ && !finished_; }
    bool finished() const { return finished_; }

    void update() override;

private:
    struct Faded {
        std::shared_ptr<Material> material;
        float color;
        std::vector<std::pair<std::string, float>> slots;
    };

    static NodeTween* launch(Node* node, Kind kind, const Table& args);
    Value arg(const std::string& key) const;
    bool conflicts(const NodeTween& other) const;
    bool begin();
    void apply(float percentage);
    void applyExact();
    void complete();
    void callBack(const std::string& key);
    void end(bool restoreShake);
    Vec3 currentPosition() const;
    void setPosition(Vec3 p);
    Vec3 pathPoint(float distance) const;
    Vec3 readVector(const std::string& key, Vec3 base) const;

    Kind kind_;
    Table args_;  // keys lower-cased
    Ease ease_ = Ease::EaseOutExpo;
    Loop loop_ = Loop::None;
    float time_ = 1;
    float delay_ = 0;
    float speed_ = 0;
    bool local_ = false;
    bool begun_ = false;
    bool prepared_ = false;
    bool finished_ = false;
    bool reversed_ = false;
    double passStart_ = 0;
    Vec3 from_, to_;
    std::vector<Vec3> path_;
    std::vector<float> pathLengths_;  // running length at each point
    std::vector<Faded> faded_;
    float alphaTo_ = 0;
};

}  // namespace engine
