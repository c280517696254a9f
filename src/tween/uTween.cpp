/*
 * Moves display objects along eased paths described by argument tables. The launching calls
 * normalise a table, then register it and attach a component that shares it. That component reads
 * its settings in awake; update waits out the delay, fixes the endpoints at the first start, then
 * applies one eased position per step until it loops or disposes itself. Table and component are
 * tied together by the id text, and Dispose removes both. Pausing, resuming or stopping without a
 * target walks the registry to find nodes, then acts on the tweens attached to them.
 */
#include "tween/uTween.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <typeinfo>

#include "core/display/DisplayObject.h"
#include "engine/base/CallTable.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Utils::EaseCurves;
using engine::Log;
using engine::Table;
using engine::Value;

namespace {

// Indexed by the numeric value of EaseType, so the order must match the enum: readEnum turns
// position 21, "linear", straight into the enumerator with value 21.
constexpr const char* kEaseNames[] = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch",
};
constexpr const char* kLoopNames[] = {"none", "loop", "pingPong"};
constexpr const char* kSpaceNames[] = {"world", "own"};

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool typeMatches(const std::string& type, const std::string& method, const std::string& filter) {
    // Kind and method are joined first, so "move" and "to" give "moveto"; the filter "MoveT" is
    // then compared with its first five characters and matches.
    std::string text = type + method;
    if (filter.size() > text.size()) return false;
    return lower(text.substr(0, filter.size())) == lower(filter);
}

// Accepts a node or a component; a null or any other kind of object gives null, which callers
// treat as nothing to act on.
engine::Node* nodeOf(engine::Object* o) {
    if (auto n = dynamic_cast<engine::Node*>(o)) return n;
    if (auto c = dynamic_cast<engine::Component*>(o)) return c->node();
    return nullptr;
}

// Points arrive as shared points (identity kept), or as 2D/3D vectors.
bool pointOf(const Value& v, uTween::Point& out) {
    // A shared point is copied out, so the result no longer follows later changes to the caller's
    // point. On failure `out` keeps its previous value.
    if (auto p = v.anyAs<std::shared_ptr<uTween::Point>>()) {
        if (!*p) return false;
        out = **p;
        return true;
    }
    if (auto p = v.anyAs<uTween::Point>()) {
        out = *p;
        return true;
    }
    if (v.isVector()) {
        auto vec = v.vector();
        out = {vec.x, vec.y};
        return true;
    }
    return false;
}

template <class E>
bool anyEqual(const std::any& a, const std::any& b) {
    auto x = std::any_cast<E>(&a);
    auto y = std::any_cast<E>(&b);
    return x && y && *x == *y;
}

// The conflict rule's argument equality: equal numbers, texts, truth values
// and vectors; the same object, table or point (tables and points by
// identity, an empty object never). Unlike the node tweens' repeat rule,
// which compares tables by content.
bool sameArgument(const Value& a, const Value& b) {
    // Values of different kinds are unequal before any accessor runs, so the branches below can
    // read `b` as the kind found in `a`.
    if (a.v.index() != b.v.index()) return false;
    if (a.isNone()) return true;
    if (a.isNumber()) return a.number() == b.number();
    if (a.isBool()) return a.boolean() == b.boolean();
    if (a.isText()) return a.text() == b.text();
    if (a.isVector()) return a.vector() == b.vector();
    if (a.isObject()) return a.object() != nullptr && a.object() == b.object();
    if (a.isTable()) return a.table() == b.table();
    if (auto l = a.list()) {
        auto r = b.list();
        if (l->size() != r->size()) return false;
        for (size_t i = 0; i < l->size(); ++i)
            if (!sameArgument((*l)[i], (*r)[i])) return false;
        return true;
    }
    // What is left is an opaque value. Only shared points and the three tween enumerations can
    // compare equal here; any other type counts as different, which makes the conflict rule
    // replace the older tween.
    const auto& x = std::get<std::any>(a.v);
    const auto& y = std::get<std::any>(b.v);
    if (x.type() != y.type()) return false;
    if (anyEqual<std::shared_ptr<uTween::Point>>(x, y)) return true;
    return anyEqual<uTween::LoopType>(x, y) || anyEqual<uTween::EaseType>(x, y) ||
           anyEqual<uTween::Space>(x, y);
}

// An enumeration given as itself, as its number or as its name (any case).
template <class E, size_t N>
bool readEnum(const Value& v, const char* const (&names)[N], E& out) {
    if (auto e = v.anyAs<E>()) {
        out = *e;
        return true;
    }
    if (v.isNumber()) {
        // The number must be whole and inside the name table: with three loop names, 2 is
        // pingPong, while 2.5, 3 and -1 are rejected. `out` is untouched on failure.
        double d = v.number();
        if (d >= 0 && d < double(N) && d == double(int(d))) {
            out = static_cast<E>(int(d));
            return true;
        }
        return false;
    }
    if (v.isText()) {
        std::string t = lower(v.text());
        for (size_t i = 0; i < N; ++i)
            if (lower(names[i]) == t) {
                out = static_cast<E>(i);
                return true;
            }
    }
    return false;
}

// A component is asked first through its own call table; if it does not know the name, the message
// goes to its whole node. A null receiver is ignored.
void invoke(engine::Object* receiver, const std::string& name, const Value& arg) {
    if (auto c = dynamic_cast<engine::Component*>(receiver)) {
        if (c->callTable().find(name))
            engine::callByName(c, name, arg);
        else if (c->node())
            c->node()->sendMessage(name, arg);
    } else if (auto n = dynamic_cast<engine::Node*>(receiver)) {
        n->sendMessage(name, arg);
    } else if (receiver) {
        engine::callByName(receiver, name, arg);
    }
}

float now() { return static_cast<float>(engine::Time::time()); }
float realNow() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

}  // namespace

// A null component gives a null node, which Launch reports and the per-target operations treat as
// having no tweens.
uTween::Target::Target(engine::Component* c) : node(c ? c->node() : nullptr) {}

// Built on first use, so it does not depend on the initialisation order of other globals. The
// tables are shared with the components, so values a running tween writes into its table show up
// here too.
std::vector<uTween::TablePtr>& uTween::registry() {
    static std::vector<TablePtr> tables;
    return tables;
}

// A null result is passed on quietly: ModifyArgs returns null for it and the launching calls then
// start nothing. A key that is not text drops just its own pair.
uTween::TablePtr uTween::HashList(const std::vector<Value>& items) {
    if (items.size() % 2 != 0) {
        Log::error("Tween Error: Hash requires an even number of arguments!");
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    for (size_t i = 0; i < items.size(); i += 2) {
        if (!items[i].isText()) {
            Log::error("Tween Error: Hash keys must be texts; item ", i, " skipped.");
            continue;
        }
        table->set(items[i].text(), items[i + 1]);
    }
    return table;
}

uTween::TablePtr uTween::ModifyArgs(const TablePtr& args) {
    if (!args) return nullptr;
    // This loop writes to the caller's table, while the lower-casing below goes to a fresh one.
    // The later lookups use lower-case keys, so "loopType" and "looptype" both work, but two keys
    // that differ only in case end up as one.
    for (auto& [key, value] : args->entries)
        if (value.isNumber()) value = Value(static_cast<float>(value.number()));
    auto out = std::make_shared<Table>();
    for (const auto& [key, value] : args->entries) out->set(lower(key), value);
    return out;
}

std::string uTween::GenerateID() {
    std::uint64_t hi = engine::Random::bits();
    std::uint64_t lo = engine::Random::bits();
    // Clears the four bits that hold the version digit, then sets them to 4: low bits 0xABCD
    // become 0x4BCD. The next line forces the top two bits of the second half to binary 10, the
    // standard variant mark, leaving 122 random bits.
    hi = (hi & ~std::uint64_t{0xF000}) | 0x4000;  // version 4
    lo = (lo & ~(std::uint64_t{3} << 62)) | (std::uint64_t{2} << 62);
    // 36 characters of text plus the terminating zero.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32),
                  unsigned((hi >> 16) & 0xFFFF), unsigned(hi & 0xFFFF), unsigned(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return buf;
}

uTween::EasingFunction uTween::easingFor(EaseType type) {
    using E = EaseCurves;
    static const EasingFunction table[] = {
        &E::easeInQuad,      &E::easeOutQuad,      &E::easeInOutQuad, &E::easeInCubic,    &E::easeOutCubic,
        &E::easeInOutCubic,  &E::easeInQuart,      &E::easeOutQuart,  &E::easeInOutQuart, &E::easeInQuint,
        &E::easeOutQuint,    &E::easeInOutQuint,   &E::easeInSine,    &E::easeOutSine,    &E::easeInOutSine,
        &E::easeInExpo,      &E::easeOutExpo,      &E::easeInOutExpo, &E::easeInCirc,     &E::easeOutCirc,
        &E::easeInOutCirc,   &E::linear,           &E::spring,        &E::easeInBounce,   &E::easeOutBounce,
        &E::easeInOutBounce, &E::easeInBack,       &E::easeOutBack,   &E::easeInOutBack,  &E::easeInElastic,
        &E::easeOutElastic,  &E::easeInOutElastic,
    };
    // The table stops before punch, which therefore gives null. RetrieveArgs replaces punch with
    // the default before asking, so the steps have a curve to call.
    auto i = static_cast<size_t>(type);
    return i < std::size(table) ? table[i] : nullptr;
}

// ---- launching

void uTween::MoveTo(Target target, const Point& position, float time) {
    MoveTo(target, Hash("position", position, "time", time));
}

void uTween::MoveTo(Target target, const TablePtr& args) {
    auto a = ModifyArgs(args);
    if (!a) return;
    if (const Value* p = a->find("position")) {
        Point pt;
        // Stores a private copy, so moving the caller's point later does not shift the target.
        // Since points compare by identity, two MoveTo calls with equal positions are not seen as
        // repeats: the newer replaces the older.
        if (pointOf(*p, pt)) a->set("position", PointValue(pt));
    }
    Launch(target, a, "to");
}

void uTween::MoveFrom(Target target, const Point& position, float time) {
    MoveFrom(target, Hash("position", position, "time", time));
}

void uTween::MoveFrom(Target target, const TablePtr& args) {
    auto a = ModifyArgs(args);
    if (!a || !target.node) return;
    auto display = target.node->getComponent<DisplayObject>();
    if (!a->has("path") && display) {
        // The move is turned round here: the object jumps to the start point and its former
        // position becomes the goal of an ordinary "to" move. An object at (100, 0) given x = 0 is
        // put at (0, 0) and travels back to (100, 0). With a delay it waits at the start point.
        Point here = display->Postion();
        Point from = here;
        if (const Value* p = a->find("position")) {
            if (!pointOf(*p, from)) from = here;
        } else {
            if (const Value* x = a->find("x")) from.x = static_cast<float>(x->number());
            if (const Value* y = a->find("y")) from.y = static_cast<float>(y->number());
        }
        display->Postion(from);
        // Any x and y keys remain in the table, but GenerateTargets prefers "position", so they no
        // longer count.
        a->set("position", PointValue(here));
    }
    Launch(target, a, "to");
}

void uTween::MoveBy(Target target, const Point& amount, float time) {
    MoveBy(target, Hash("amount", amount, "time", time));
}

void uTween::MoveBy(Target target, const TablePtr& args) {
    if (auto a = ModifyArgs(args)) Launch(target, a, "by");
}

void uTween::MoveAdd(Target target, const Point& amount, float time) {
    MoveAdd(target, Hash("amount", amount, "time", time));
}

void uTween::MoveAdd(Target target, const TablePtr& args) {
    if (auto a = ModifyArgs(args)) Launch(target, a, "add");
}

void uTween::Launch(Target target, const TablePtr& args, const char* method) {
    if (!target.node || !args) {
        Log::error("uTween error=========only use in DisplayObject");
        return;
    }
    args->set("type", "move");
    args->set("method", method);
    // Dispose finds the registry entry by this id, so a caller who supplies one must keep it
    // unique among live tweens.
    if (!args->has("id")) args->set("id", GenerateID());
    // Registry-wide operations reach the node through this entry, so a "target" supplied by the
    // caller should belong to the node being tweened.
    if (!args->has("target")) {
        engine::Object* self = target.node->getComponent<DisplayObject>();
        if (!self) self = target.node;
        args->set("target", Value(self));
    }
    // Registered before the component exists, so that a Dispose during awake already finds the
    // entry to remove.
    registry().insert(registry().begin(), args);
    target.node->addComponent<uTween>(LaunchKey{}, args);
}

// The id is read before the table is moved away because `id` is declared before tweenArguments. It
// is set this early since awake may call Dispose before RetrieveArgs has run.
uTween::uTween(LaunchKey, TablePtr args) : id(args->get("id").text()), tweenArguments(std::move(args)) {}

// ---- life of one tween

void uTween::awake() {
    displayObject = node()->getComponent<DisplayObject>();
    if (!displayObject) {
        Log::error("uTween error=========only use in DisplayObject");
        Dispose();
        return;
    }
    RetrieveArgs();
    physics = false;  // no physics bodies in this engine
    lastRealTime = realNow();
    if (delay > 0) beginDelay(delay);
}

// Unreadable enumeration values fall back to the defaults with a warning instead of stopping the
// tween.
void uTween::RetrieveArgs() {
    const Table& a = *tweenArguments;
    id = a.get("id").text();
    type = a.get("type").text();
    _name = a.get("name").text();
    method = a.get("method").text();
    time = a.has("time") ? static_cast<float>(a.get("time").number()) : Defaults::time;
    delay = a.has("delay") ? static_cast<float>(a.get("delay").number()) : Defaults::delay;
    if (const Value* v = a.find("looptype"); v && !readEnum(*v, kLoopNames, loopType)) {
        Log::warn("uTween: Unsupported loopType supplied! Default will be used.");
        loopType = Defaults::loopType;
    }
    // punch has no curve of its own; it takes the default like an unknown name.
    if (const Value* v = a.find("easetype");
        v && (!readEnum(*v, kEaseNames, easeType) || easeType == EaseType::punch)) {
        Log::warn("uTween: Unsupported easeType supplied! Default will be used.");
        easeType = Defaults::easeType;
    }
    if (const Value* v = a.find("space"); v && !readEnum(*v, kSpaceNames, space)) {
        Log::warn("uTween: Unsupported space supplied! Default will be used.");
        space = Defaults::space;
    }
    useRealTime = a.has("ignoretimescale") ? a.get("ignoretimescale").boolean() : Defaults::useRealTime;
    ease = easingFor(easeType);
}

void uTween::beginDelay(float seconds) {
    // The delay is measured with Time::time even when "ignoretimescale" is set; that flag affects
    // only the progress of the move.
    delayStarted = now();
    delayLeft_ = seconds;
    waitingDelay_ = true;
    pendingStart_ = true;
}

void uTween::update() {
    if (disposed_ || isPaused) return;
    if (auto d = displayObject.get(); !d || d->deleted()) {
        Dispose();
        return;
    }
    if (waitingDelay_) {
        engine::Time::wakeWithin(delayLeft_ - (now() - delayStarted));
        if (now() - delayStarted < delayLeft_) return;
        waitingDelay_ = false;
        wasPaused = false;
        delayLeft_ = 0;
    }
    // pendingStart_ begins as true, so a tween without a delay starts in its first update and
    // falls through to its first step in the same call.
    if (pendingStart_) {
        pendingStart_ = false;
        TweenStart();
        if (disposed_) return;
    }
    if (!isRunning) return;
    engine::Time::wakeWithin(0);
    bool unfinished = reverse ? percentage > 0 : percentage < 1;
    if (unfinished)
        TweenUpdate();
    else
        TweenComplete();
}

void uTween::lateUpdate() {
    if (disposed_ || isPaused || !isRunning || type != "move") return;
    if (tweenArguments->has("looktarget")) LookUpdate(node(), tweenArguments);
}

void uTween::TweenStart() {
    // The callback may stop this very tween, so disposed_ is checked before going on. It fires
    // again at the start of each loop round.
    CallBack("onstart");
    if (disposed_) return;
    // Later rounds keep the endpoints of the first. Recomputing them would start from wherever the
    // object now stands, and a "by" move would drift further each round.
    if (!loop) {
        ConflictCheck();
        if (disposed_) return;
        GenerateTargets();
    }
    isRunning = true;
}

void uTween::TweenUpdate() {
    (this->*apply)();
    // The position is applied before progress advances. With time 1 and steps of 0.4, three
    // updates apply 0, 0.4 and 0.8; the third leaves 1.2, and the fourth goes to TweenComplete.
    CallBack("onupdate");
    if (disposed_) return;
    UpdatePercentage();
}

void uTween::UpdatePercentage() {
    float real = realNow();
    // Progress follows total running time, not a sum of fractions: with time 2 and 0.5 elapsed, it
    // is 0.25 forwards and 0.75 in reverse.
    runningTime += useRealTime ? real - lastRealTime : engine::Time::deltaTime();
    // A zero or negative duration ends on the next step instead of dividing
    // by it (0/0 would land the move back on its start).
    if (time > 0)
        percentage = reverse ? 1 - runningTime / time : runningTime / time;
    else
        percentage = reverse ? 0 : 1;
    lastRealTime = real;
}

void uTween::TweenComplete() {
    isRunning = false;
    // Removes the overshoot: 1.2 becomes 1, and -0.1 on a reverse run becomes 0, so the last
    // position applied is that of an endpoint.
    percentage = percentage > 0.5f ? 1.f : 0.f;
    (this->*apply)();
    if (loopType == LoopType::none)
        Dispose();
    else
        TweenLoop();
    // Runs last, so a finished tween has already left the registry and cannot conflict with a move
    // launched from the callback. In a loop without delay, the next round's "onstart" comes before
    // this. The members are still read after Dispose, so destroy() must not free the object
    // immediately.
    CallBack("oncomplete");
}

void uTween::TweenLoop() {
    // A pingPong round flips direction and keeps the percentage at the end just reached; a plain
    // loop puts the object back at its start at once.
    if (loopType == LoopType::pingPong) {
        runningTime = 0;
        reverse = !reverse;
    } else if (loopType == LoopType::loop) {
        runningTime = 0;
        percentage = 0;
        (this->*apply)();
    }
    TweenRestart();
}

void uTween::TweenRestart() {
    // Tells TweenStart that this is a repeat. The delay, if set, is waited out again before each
    // round.
    loop = true;
    if (delay > 0)
        beginDelay(delay);
    else
        TweenStart();
}

void uTween::ConflictCheck() {
    for (uTween* item : attached(node())) {
        if (item == this || !item->isRunning || item->type != type) continue;
        // A running move with a different method ends the check, and both tweens stay.
        if (item->method != method) return;
        const Table& mine = *tweenArguments;
        const Table& theirs = *item->tweenArguments;
        if (mine.size() != theirs.size()) {
            item->Dispose();
            return;
        }
        // Reached when both tables have the same size. If each entry except the id agrees, the new
        // tween is a repeat and disposes itself, letting the older one carry on; a single
        // difference removes the older one instead.
        for (const auto& [key, value] : mine.entries) {
            const Value* other = theirs.find(key);
            if (!other || (key != "id" && !sameArgument(*other, value))) {
                item->Dispose();
                return;
            }
        }
        Dispose();
    }
}

void uTween::GenerateTargets() {
    // Set first so that the early returns below still leave a callable step; such a tween runs its
    // time and fires its callbacks without moving anything.
    apply = &uTween::ApplyNothing;
    if (type != "move") return;
    Table& a = *tweenArguments;
    if (a.has("path")) {
        Log::warn("uTween: \"path\" is not supported by move tweens; the object is not moved.");
        return;
    }
    auto d = displayObject.get();
    if (!d) return;
    Point here = d->Postion();
    if (method == "to") {
        // Slot 0 is the start, 1 the end and 2 the eased position of the current step. An axis
        // that is not given stays put: from (10, 20), x = 50 ends at (50, 20).
        point3s[0] = point3s[1] = here;
        point3s[2] = {0, 0};
        Point p;
        if (const Value* v = a.find("position"); v && pointOf(*v, p)) {
            point3s[1] = p;
        } else if (!v) {
            if (const Value* x = a.find("x")) point3s[1].x = static_cast<float>(x->number());
            if (const Value* y = a.find("y")) point3s[1].y = static_cast<float>(y->number());
        }
        apply = &uTween::ApplyMoveToTargets;
    } else if (method == "by" || method == "add") {
        // "by" and "add" behave alike, taking values as offsets: from (10, 20), x = 50 ends at
        // (60, 20). Slot 3 holds the last applied position.
        point3s[0] = point3s[1] = point3s[3] = here;
        Point amount;
        if (const Value* v = a.find("amount"); v && pointOf(*v, amount)) {
            point3s[1] = point3s[0] + amount;
        } else {
            if (const Value* x = a.find("x")) point3s[1].x = point3s[0].x + static_cast<float>(x->number());
            if (const Value* y = a.find("y")) point3s[1].y = point3s[0].y + static_cast<float>(y->number());
        }
        apply = &uTween::ApplyMoveByTargets;
    } else {
        return;
    }
    if (a.get("orienttopath").boolean()) a.set("looktarget", PointValue(point3s[1]));
    if (const Value* s = a.find("speed")) {
        float speed = static_cast<float>(s->number());
        // A speed overrides the time: from (0, 0) to (30, 40) the distance is 50, so speed 25
        // gives 2 seconds.
        if (speed > 0)
            time = std::abs(Point::distance(point3s[0], point3s[1])) / speed;
        else
            Log::warn("uTween: \"speed\" must be above 0; \"time\" is used.");
    }
}

DisplayObject* uTween::easeMove() {
    auto d = displayObject.get();
    if (!d) return nullptr;
    preUpdate = d->Postion();
    point3s[2].x = ease(point3s[0].x, point3s[1].x, percentage);
    point3s[2].y = ease(point3s[0].y, point3s[1].y, percentage);
    d->Postion(point3s[2]);
    return d;
}

void uTween::ApplyMoveToTargets() {
    auto d = easeMove();
    if (!d) return;
    // The exact comparison works because TweenComplete sets the percentage to exactly 1. It lands
    // the object on the goal even if the curve's value at 1 is slightly off.
    if (percentage == 1) d->Postion(point3s[1]);
    postUpdate = node()->worldPosition();
}

void uTween::ApplyMoveByTargets() {
    if (!easeMove()) return;
    point3s[3] = point3s[2];
    postUpdate = node()->worldPosition();
}

void uTween::CallBack(const std::string& callbackType) {
    const Table& a = *tweenArguments;
    const Value* cb = a.find(callbackType);
    // Callback keys are built from the lower-case event name, such as "onstart", "onstarttarget"
    // and "onstartparams". An "ischild" entry, whatever its value, silences them.
    if (!cb || a.has("ischild")) return;
    if (!cb->isText()) {
        Log::error("uTween Error: Callback method references must be passed as a String!");
        Dispose();
        return;
    }
    engine::Object* receiver = nullptr;
    // A target entry that holds no object means no call; there is no fallback to the display
    // object.
    if (const Value* t = a.find(callbackType + "target"))
        receiver = t->object();
    else
        receiver = displayObject.get();
    if (!receiver) return;
    invoke(receiver, cb->text(), a.get(callbackType + "params"));
}

void uTween::Dispose() {
    // The flags are set before anything else, so a second call, or the onDestroy that follows
    // destroy(), does nothing more.
    if (disposed_) return;
    disposed_ = true;
    tween_deleted = true;
    isRunning = false;
    auto& reg = registry();
    auto it =
        std::find_if(reg.begin(), reg.end(), [this](const TablePtr& t) { return t->get("id").text() == id; });
    if (it != reg.end()) reg.erase(it);
    destroy();
}

void uTween::onDestroy() {
    // Covers a component destroyed from outside, for instance with its node, whose table would
    // otherwise stay registered.
    if (!tween_deleted) Dispose();
}

// ---- look-at steering

void uTween::LookUpdate(Target target, const TablePtr& args) {
    auto a = ModifyArgs(args);
    if (!a || !a->has("looktarget")) {
        Log::error("uTween Error: LookUpdate needs a 'looktarget' property!");
        return;
    }
    // A design-space point faces nothing (it has no depth), and the flat
    // scene gives a 3D facing nothing to show: the rotation stays as it is.
    (void)target;
}

// ---- registry-wide operations

std::vector<uTween*> uTween::attached(engine::Node* node) {
    std::vector<uTween*> out;
    if (!node) return out;
    for (uTween* t : node->getComponents<uTween>())
        if (!t->disposed_) out.push_back(t);
    return out;
}

std::vector<engine::Node*> uTween::registryTargets() {
    // Nodes are collected before anything is done to them, since stopping a tween erases registry
    // entries. A node with three tweens appears three times, so the per-node operations must
    // tolerate repeats.
    std::vector<engine::Node*> out;
    for (const auto& t : registry())
        if (auto n = nodeOf(t->get("target").object())) out.push_back(n);
    return out;
}

bool uTween::matchesType(const std::string& filter) const { return typeMatches(type, method, filter); }

void uTween::PauseTween() {
    if (waitingDelay_) {
        // Keeps just the unspent delay: paused 1 second into a delay of 3, it has 2 left. Clearing
        // waitingDelay_ prevents a repeated pause from subtracting again.
        delayLeft_ -= now() - delayStarted;
        waitingDelay_ = false;
    }
    isPaused = true;
}

void uTween::ResumeTween() {
    if (!isPaused) return;
    isPaused = false;
    // The remaining delay is counted afresh from now. If none was left at the pause, the tween
    // starts on its next update.
    if (pendingStart_ && delayLeft_ > 0 && !waitingDelay_) {
        wasPaused = true;
        delayStarted = now();
        waitingDelay_ = true;
    }
}

void uTween::Pause() {
    for (auto n : registryTargets()) Pause(n);
}

void uTween::Pause(const std::string& type) {
    for (auto n : registryTargets()) Pause(n, type);
}

void uTween::Pause(Target target) {
    for (auto t : attached(target.node)) t->PauseTween();
}

void uTween::Pause(Target target, const std::string& type) {
    for (auto t : attached(target.node))
        if (t->matchesType(type)) t->PauseTween();
}

void uTween::Resume() {
    for (auto n : registryTargets()) Resume(n);
}

void uTween::Resume(const std::string& type) {
    for (auto n : registryTargets()) Resume(n, type);
}

void uTween::Resume(Target target) {
    for (auto t : attached(target.node)) t->ResumeTween();
}

void uTween::Resume(Target target, const std::string& type) {
    for (auto t : attached(target.node))
        if (t->matchesType(type)) t->ResumeTween();
}

int uTween::Count() { return static_cast<int>(registry().size()); }

int uTween::Count(const std::string& type) {
    int n = 0;
    for (const auto& t : registry())
        if (typeMatches(t->get("type").text(), t->get("method").text(), type)) ++n;
    return n;
}

int uTween::Count(Target target) { return static_cast<int>(attached(target.node).size()); }

int uTween::Count(Target target, const std::string& type) {
    int n = 0;
    for (auto t : attached(target.node))
        if (t->matchesType(type)) ++n;
    return n;
}

void uTween::Stop() {
    for (auto n : registryTargets()) Stop(n);
    // Drops tables whose "target" led to no node and which the loop therefore could not reach.
    registry().clear();
}

void uTween::Stop(const std::string& type) {
    for (auto n : registryTargets()) Stop(n, type);
}

void uTween::Stop(Target target) {
    for (auto t : attached(target.node)) t->Dispose();
}

void uTween::Stop(Target target, const std::string& type) {
    for (auto t : attached(target.node))
        if (t->matchesType(type)) t->Dispose();
}

void uTween::StopByName(const std::string& name) {
    for (auto n : registryTargets()) StopByName(n, name);
}

void uTween::StopByName(Target target, const std::string& name) {
    for (auto t : attached(target.node))
        if (t->_name == name) t->Dispose();
}

void uTween::reset() {
    Stop();
    registry().clear();
}

}  // namespace duolink
