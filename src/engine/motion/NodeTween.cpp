/*
 * Animates a node's scale, position or material alpha over time, one component per tween. The
 * static starters attach a NodeTween holding the arguments; apart from ScaleFrom, they leave the
 * node's values alone until update() has waited out the delay and begin() has settled conflicts
 * and captured the start values. Later updates turn elapsed time into a fraction for apply(), and
 * at 1 complete() lands exactly, then ends the tween or arms another pass. begun_ is cleared
 * between passes while prepared_ stays set, so loops reuse the first captured values. finished_
 * marks a tween that is over and must not act again.
 */
#include "engine/motion/NodeTween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/base/Time.h"

namespace engine {
namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values, so a char above 127 has to pass through unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Argument equality for the repeat rule: a tween started again with equal
// arguments (tables and lists compared by content, objects by identity,
// opaque values never equal) is dropped. uTween's conflict rule compares its
// arguments differently (tables and points by identity) and has its own.
bool equalByContent(const Value& a, const Value& b);

bool tablesEqualByContent(const Table& a, const Table& b) {
    // With the sizes equal, looking up a's keys in b is enough; b cannot hold an extra key
    // unnoticed.
    if (a.size() != b.size()) return false;
    for (auto& [k, v] : a.entries) {
        const Value* w = b.find(k);
        if (!w || !equalByContent(v, *w)) return false;
    }
    return true;
}

bool equalByContent(const Value& a, const Value& b) {
    // Values of different types are never equal, so the number 1 differs from true. Past this line
    // a type test on a holds for b as well.
    if (a.v.index() != b.v.index()) return false;
    if (a.isNone()) return true;
    if (a.isNumber()) return a.number() == b.number();
    if (a.isBool()) return a.boolean() == b.boolean();
    if (a.isText()) return a.text() == b.text();
    if (a.isVector()) return a.vector() == b.vector();
    if (a.isObject()) return a.object() == b.object();
    if (a.isTable()) {
        auto ta = a.table(), tb = b.table();
        // The same table, or two null ones, is equal without a walk; a null table never equals a
        // real one.
        return ta == tb || (ta && tb && tablesEqualByContent(*ta, *tb));
    }
    if (a.isList()) {
        auto la = a.list(), lb = b.list();
        if (la->size() != lb->size()) return false;
        for (size_t i = 0; i < la->size(); ++i)
            if (!equalByContent((*la)[i], (*lb)[i])) return false;
        return true;
    }
    return false;  // opaque values never compare equal
}

// A group of kinds that drive the same property.
int channel(NodeTween::Kind k) {
    // ScaleTo and ScaleFrom share a channel, so either replaces the other. Shakes have channels of
    // their own: a ShakePosition and a MoveTo both write the position, yet neither ends the other.
    switch (k) {
        case NodeTween::Kind::ScaleTo:
        case NodeTween::Kind::ScaleFrom:
            return 0;
        case NodeTween::Kind::FadeTo:
            return 1;
        case NodeTween::Kind::MoveTo:
            return 2;
        case NodeTween::Kind::ShakePosition:
            return 3;
        case NodeTween::Kind::ShakeScale:
            return 4;
    }
    return -1;
}

bool pendingDestroy(const Node* n) {
    // Ancestors count too: a node below one that is waiting to be destroyed is treated as going
    // away itself.
    for (; n; n = n->parent())
        if (n->destroyPending()) return true;
    return false;
}

bool isShake(NodeTween::Kind k) {
    return k == NodeTween::Kind::ShakePosition || k == NodeTween::Kind::ShakeScale;
}

}  // namespace

NodeTween::NodeTween(Kind kind, const Table& args) : kind_(kind) {
    // Keys are stored in lower case, so "isLocal" and "islocal" are the same argument and every
    // arg() lookup must use a lower-case key.
    for (auto& [k, v] : args.entries) args_.set(lower(k), v);
    time_ = static_cast<float>(arg("time").number(1));
    delay_ = std::max(0.f, static_cast<float>(arg("delay").number(0)));
    speed_ = static_cast<float>(arg("speed").number(0));
    local_ = arg("islocal").boolean(false);
    Value easeName = arg("easetype");
    if (easeName.isText() && !easeFromName(easeName.text(), ease_)) {
        Log::debug("NodeTween: unsupported easetype \"", easeName.text(), "\"; easeOutExpo is used");
        ease_ = Ease::EaseOutExpo;
    }
    std::string loop = lower(arg("looptype").text("none"));
    loop_ = loop == "loop" ? Loop::Loop : loop == "pingpong" ? Loop::PingPong : Loop::None;
    // The delay counts from here, the launch, and not from the first update.
    passStart_ = Time::time();
}

NodeTween::~NodeTween() = default;

Value NodeTween::arg(const std::string& key) const { return args_.get(key); }

NodeTween* NodeTween::launch(Node* node, Kind kind, const Table& args) {
    // Callers get null for a missing or dying node and must check before using the result.
    if (!node || pendingDestroy(node)) {
        Log::debug("NodeTween: no node to tween");
        return nullptr;
    }
    return node->addComponent<NodeTween>(kind, args);
}

NodeTween* NodeTween::ScaleTo(Node* node, const Table& args) { return launch(node, Kind::ScaleTo, args); }

NodeTween* NodeTween::ScaleTo(Node* node, Vec3 scale, float time) {
    return ScaleTo(node, Table{{"scale", scale}, {"time", time}});
}

NodeTween* NodeTween::ScaleFrom(Node* node, const Table& args) {
    NodeTween* t = launch(node, Kind::ScaleFrom, args);
    if (!t) return nullptr;
    // The current scale becomes the goal and the given one is applied at once, so the node shows
    // the starting scale even during the delay. begin() therefore leaves from_ and to_ alone for
    // this kind.
    t->to_ = node->localScale();
    t->from_ = t->readVector("scale", t->to_);
    node->setLocalScale(t->from_);
    return t;
}

NodeTween* NodeTween::FadeTo(Node* node, const Table& args) { return launch(node, Kind::FadeTo, args); }

NodeTween* NodeTween::FadeTo(Node* node, float alpha, float time) {
    return FadeTo(node, Table{{"alpha", alpha}, {"time", time}});
}

NodeTween* NodeTween::MoveTo(Node* node, const Table& args) { return launch(node, Kind::MoveTo, args); }

NodeTween* NodeTween::MoveTo(Node* node, Vec3 position, float time) {
    return MoveTo(node, Table{{"position", position}, {"time", time}});
}

NodeTween* NodeTween::ShakePosition(Node* node, const Table& args) {
    return launch(node, Kind::ShakePosition, args);
}

NodeTween* NodeTween::ShakeScale(Node* node, const Table& args) {
    return launch(node, Kind::ShakeScale, args);
}

void NodeTween::Stop(Node* node, bool includeChildren) {
    if (!node) return;
    auto tweens =
        includeChildren ? node->getComponentsInChildren<NodeTween>() : node->getComponents<NodeTween>();
    // Shakes that are under way go back to their rest value; other kinds leave the node wherever
    // they had brought it.
    for (NodeTween* t : tweens) t->end(true);
}

int NodeTween::Count(const Node* node) {
    if (!node) return 0;
    int n = 0;
    // Tweens still in their delay count; ended ones do not, even while still attached to the node.
    for (NodeTween* t : node->getComponents<NodeTween>()) n += !t->finished_;
    return n;
}

// Tries the key as a vector, then as a number for all three axes, then as a node whose position is
// taken. Failing those, single "x", "y" and "z" arguments replace parts of base: with base (1, 2,
// 3) and only y = 5 the result is (1, 5, 3).
Vec3 NodeTween::readVector(const std::string& key, Vec3 base) const {
    Value v = arg(key);
    if (v.isVector()) return v.vector();
    if (v.isNumber()) {
        float f = static_cast<float>(v.number());
        return {f, f, f};
    }
    if (auto n = v.objectAs<Node>()) return local_ ? n->localPosition() : n->worldPosition();
    Vec3 out = base;
    if (arg("x").isNumber()) out.x = static_cast<float>(arg("x").number());
    if (arg("y").isNumber()) out.y = static_cast<float>(arg("y").number());
    if (arg("z").isNumber()) out.z = static_cast<float>(arg("z").number());
    return out;
}

Vec3 NodeTween::currentPosition() const { return local_ ? node()->localPosition() : node()->worldPosition(); }

void NodeTween::setPosition(Vec3 p) {
    if (local_)
        node()->setLocalPosition(p);
    else
        node()->setWorldPosition(p);
}

bool NodeTween::conflicts(const NodeTween& other) const {
    // A tween that has not begun its pass is left alone; it settles conflicts itself when it first
    // begins, so the one that begins later wins.
    return &other != this && !other.finished_ && other.begun_ && channel(other.kind_) == channel(kind_);
}

// The first start of the first pass: settle conflicts, capture the start
// values and derive the time from a speed.
bool NodeTween::begin() {
    for (NodeTween* other : node()->getComponents<NodeTween>()) {
        if (!conflicts(*other)) continue;
        if (other->kind_ == kind_ && tablesEqualByContent(other->args_, args_)) {
            // An equal tween is already running: the new one ends itself and the old one carries
            // on undisturbed.
            end(false);
            return false;
        }
        // Must come before the start values are read below: ending a shake puts the node back at
        // rest, otherwise a new shake would take a shaken offset as its centre.
        other->end(true);
    }
    // Stays negative for shakes, which have no distance, so "speed" does not change their time.
    float distance = -1;
    switch (kind_) {
        case Kind::ScaleTo:
            from_ = node()->localScale();
            to_ = readVector("scale", from_);
            distance = (to_ - from_).length();
            break;
        case Kind::ScaleFrom:
            distance = (to_ - from_).length();
            break;
        case Kind::FadeTo: {
            Value a = arg("alpha");
            if (!a.isNumber()) a = arg("amount");
            alphaTo_ = static_cast<float>(a.number(0));
            std::vector<Material*> seen;
            float first = -1;
            for (Renderer* r : node()->getComponentsInChildren<Renderer>())
                for (auto& m : r->materials()) {
                    // Renderers may share a material; recording it once keeps each material to one
                    // entry and one write per step.
                    if (!m || std::find(seen.begin(), seen.end(), m.get()) != seen.end()) continue;
                    seen.push_back(m.get());
                    Faded f{m, m->color.a, {}};
                    for (auto& [slot, c] : m->colors) f.slots.emplace_back(slot, c.a);
                    if (first < 0) first = f.color;
                    faded_.push_back(std::move(f));
                }
            // Speed is measured on the first material only: from alpha 1 to 0.25 the distance is
            // 0.75, whatever the others start at.
            distance = first < 0 ? 0 : std::fabs(alphaTo_ - first);
            break;
        }
        case Kind::MoveTo: {
            from_ = currentPosition();
            Value p = arg("path");
            if (const auto* list = p.list()) {
                // Unless "movetopath" is false, the current position is the first point, so the
                // node travels to the path instead of jumping onto it.
                if (arg("movetopath").boolean(true)) path_.push_back(from_);
                for (auto& v : *list) {
                    if (v.isVector())
                        path_.push_back(v.vector());
                    else if (auto n = v.objectAs<Node>())
                        path_.push_back(local_ ? n->localPosition() : n->worldPosition());
                }
                // Reached when "movetopath" is false and the list has no usable entry. pathPoint()
                // and the back() calls need at least one point.
                if (path_.empty()) path_.push_back(from_);
                // Running totals of distance along the path: segments of 3 and 4 give 0, 3, 7.
                pathLengths_.assign(1, 0.f);
                for (size_t i = 1; i < path_.size(); ++i)
                    pathLengths_.push_back(pathLengths_.back() + (path_[i] - path_[i - 1]).length());
                to_ = path_.back();
                distance = pathLengths_.back();
            } else {
                to_ = readVector("position", from_);
                distance = (to_ - from_).length();
            }
            break;
        }
        case Kind::ShakePosition:
            from_ = currentPosition();
            to_ = readVector("amount", Vec3{});
            break;
        case Kind::ShakeScale:
            from_ = node()->localScale();
            to_ = readVector("amount", Vec3{});
            break;
    }
    // A distance of 10 at speed 5 takes 2 seconds. A distance of 0 gives time 0, and update() then
    // completes the pass at once.
    if (speed_ > 0 && distance >= 0) time_ = distance / speed_;
    prepared_ = true;
    return true;
}

// Finds the point at distance d along the path. With totals 0, 3, 7 and d = 5 the second segment
// is chosen and t = (5 - 3) / 4 = 0.5; d = 8 gives t = 1.25, a point beyond the end.
Vec3 NodeTween::pathPoint(float d) const {
    size_t n = path_.size();
    if (n == 1) return path_[0];
    // Overshooting curves run on along the end segments.
    size_t seg = 1;
    while (seg + 1 < n && pathLengths_[seg] < d) ++seg;
    float a = pathLengths_[seg - 1], b = pathLengths_[seg];
    // Two equal neighbouring points make a segment of length zero; t = 1 avoids dividing by it.
    float t = b > a ? (d - a) / (b - a) : 1.f;
    return path_[seg - 1] + (path_[seg] - path_[seg - 1]) * t;
}

void NodeTween::apply(float p) {
    // A pass running backwards retraces the forward curve: a quarter of the way in, it shows the
    // value the forward pass had at 0.75.
    if (reversed_) p = 1 - p;
    auto lerp3 = [&](Vec3 a, Vec3 b) {
        return Vec3{ease(ease_, a.x, b.x, p), ease(ease_, a.y, b.y, p), ease(ease_, a.z, b.z, p)};
    };
    switch (kind_) {
        case Kind::ScaleTo:
        case Kind::ScaleFrom:
            node()->setLocalScale(lerp3(from_, to_));
            break;
        case Kind::FadeTo:
            for (auto& f : faded_) {
                f.material->color.a = ease(ease_, f.color, alphaTo_, p);
                for (auto& [slot, a] : f.slots) {
                    // Slots are looked up again on each step, so one that has since left the
                    // material is skipped and not created anew.
                    auto it = f.material->colors.find(slot);
                    if (it != f.material->colors.end()) it->second.a = ease(ease_, a, alphaTo_, p);
                }
            }
            break;
        case Kind::MoveTo:
            if (!path_.empty())
                setPosition(pathPoint(ease(ease_, 0.f, pathLengths_.back(), p)));
            else
                setPosition(lerp3(from_, to_));
            break;
        case Kind::ShakePosition:
        case Kind::ShakeScale: {
            // Shakes ignore the curve: the impact falls off linearly.
            float impact = reversed_ ? p : 1 - p;
            Vec3 off{Random::range(-to_.x * impact, to_.x * impact),
                     Random::range(-to_.y * impact, to_.y * impact),
                     Random::range(-to_.z * impact, to_.z * impact)};
            if (kind_ == Kind::ShakePosition)
                setPosition(from_ + off);
            else
                node()->setLocalScale(from_ + off);
            break;
        }
    }
}

// The end of a pass lands exactly (curves such as easeOutExpo stop short).
void NodeTween::applyExact() {
    bool atStart = reversed_;
    switch (kind_) {
        case Kind::ScaleTo:
        case Kind::ScaleFrom:
            node()->setLocalScale(atStart ? from_ : to_);
            break;
        case Kind::FadeTo:
            for (auto& f : faded_) {
                f.material->color.a = atStart ? f.color : alphaTo_;
                for (auto& [slot, a] : f.slots) {
                    auto it = f.material->colors.find(slot);
                    if (it != f.material->colors.end()) it->second.a = atStart ? a : alphaTo_;
                }
            }
            break;
        case Kind::MoveTo:
            // A path need not start at from_: with "movetopath" false its first point is the place
            // to return to.
            setPosition(atStart ? (path_.empty() ? from_ : path_.front()) : to_);
            break;
        case Kind::ShakePosition:
            setPosition(from_);
            break;
        case Kind::ShakeScale:
            node()->setLocalScale(from_);
            break;
    }
}

void NodeTween::update() {
    if (finished_ || pendingDestroy(node())) return;
    double clock = Time::time() - passStart_;
    Time::wakeWithin(delay_ - clock);
    // The delay applies to every pass, since passStart_ is renewed for each one.
    if (clock < delay_) return;
    if (!begun_) {
        // Only the first pass prepares. A false result means the tween has ended itself as a
        // repeat.
        if (!prepared_ && !begin()) return;
        begun_ = true;
        callBack("onstart");
        // The handler may have stopped this tween, or a callback name that is not text may have
        // ended it.
        if (finished_) return;
    }
    // With delay 1 and time 2, a clock of 2 gives p = 0.5. A time of zero or less goes straight to
    // the end.
    float p = time_ > 0 ? static_cast<float>((clock - delay_) / time_) : 1.f;
    if (p < 1) {
        apply(p);
        return;
    }
    complete();
}

void NodeTween::complete() {
    applyExact();
    if (loop_ == Loop::None) {
        // Ended before the callback, so a tween the handler starts finds no conflict with this one
        // and Count() no longer includes it. callBack() still reads args_ and node() afterwards,
        // so destroy() must not free the component on the spot.
        end(false);
        callBack("oncomplete");
        return;
    }
    callBack("oncomplete");
    // A handler can break the loop by stopping the tween.
    if (finished_) return;
    if (loop_ == Loop::PingPong) reversed_ = !reversed_;
    // Makes the next pass wait out the delay and call "onstart" again.
    begun_ = false;
    // The new pass starts from now; time by which this one ran over is not carried into it.
    passStart_ = Time::time();
}

// Callbacks go to the named operation on the "...target" object, else to
// every component of the tweened node that has it. A receiver without the
// operation is no error.
void NodeTween::callBack(const std::string& key) {
    Value name = arg(key);
    if (name.isNone()) return;
    if (!name.isText()) {
        Log::error("NodeTween: callback \"", key, "\" must name an operation");
        // Ends a looping tween too, so the error is not logged again on each pass.
        end(false);
        return;
    }
    Value params = arg(key + "params");
    Value target = arg(key + "target");
    if (target.isObject()) {
        Object* obj = target.object();
        // A target that was named but no longer exists drops the call; it does not fall back to
        // the tweened node.
        if (!obj) {
            Log::debug("NodeTween: target of \"", name.text(), "\" is gone");
            return;
        }
        if (auto n = dynamic_cast<Node*>(obj)) {
            n->sendMessage(name.text(), params);
        } else if (auto c = dynamic_cast<Component*>(obj)) {
            // The component's own operation comes first; without one, the message goes to the node
            // it sits on.
            if (c->callTable().find(name.text()))
                callByName(c, name.text(), params);
            else if (c->node())
                c->node()->sendMessage(name.text(), params);
        } else {
            callByName(obj, name.text(), params);
        }
        return;
    }
    if (node() && !node()->sendMessage(name.text(), params))
        Log::debug("NodeTween: nothing on \"", node()->name(), "\" has \"", name.text(), "\"");
}

void NodeTween::end(bool restoreShake) {
    // Makes a second end() harmless, for instance when Stop() reaches a tween that has ended but
    // is still attached.
    if (finished_) return;
    // begun_ matters here: before the first begin() from_ has not been captured, and between
    // passes the shake is already at rest.
    if (restoreShake && begun_ && isShake(kind_)) applyExact();
    finished_ = true;
    destroy();
}

}  // namespace engine
