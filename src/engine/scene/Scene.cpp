/*
 * Runs the life of components: registration, awake, start, the frame passes and deferred
 * destruction. A component enters through registerComponent and queueAwake, is started by
 * runStarts, and from then on is updated while enabled and active. Destroy requests just fill
 * queues; flushDestroyed empties them, delivers the last callbacks and frees the objects. Slots of
 * removed components are nulled rather than closed up at once, so a pass walking components_ by
 * index keeps its place.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {
namespace {
Scene* g_current = nullptr;
// Versions are drawn from one count for all scenes, so a scene made where
// another was never repeats one of its versions.
unsigned long long g_componentsVersion = 0;
}

Scene::Scene() : componentsVersion_(++g_componentsVersion), previous_(g_current) { g_current = this; }

Scene::~Scene() {
    // Clearing comes before the current scene is switched back, so onDestroy callbacks do not find
    // the previous scene through current() too early.
    clear();
    if (g_current == this) g_current = previous_;
}

Scene* Scene::current() { return g_current; }

Node* Scene::findNode(const std::string& name) const {
    for (auto& r : roots_) {
        if (r->name() == name && r->activeInHierarchy() && !r->destroyPending()) return r.get();
        if (Node* d = r->findDescendant(name))
            if (d->activeInHierarchy()) return d;
    }
    return nullptr;
}

void Scene::registerComponent(Component* c) {
    c->creationIndex_ = nextIndex_++;
    components_.push_back(c);
    componentsVersion_ = ++g_componentsVersion;
}

void Scene::unregisterComponent(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) {
        *it = nullptr;
        ++deadSlots_;
        componentsVersion_ = ++g_componentsVersion;
    }
}

void Scene::queueAwake(Component* c) {
    if (building_ > 0) {
        // Held as a Ref, so a component freed before the build ends reads back as null in
        // endBuild.
        awakeQueue_.emplace_back(c);
        return;
    }
    // On an inactive node nothing happens yet; propagateActive delivers awake when the node
    // becomes active.
    if (c->node()->activeInHierarchy()) {
        deliverAwake(c);
        // Tested after awake, which may have disabled the component, or had onEnable delivered
        // already by switching its node off and on.
        if (c->enabled_ && !c->enableCalled_ && !c->destroyed_) {
            c->enableCalled_ = true;
            c->onEnable();
        }
    }
}

void Scene::deliverAwake(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so a path leading back here from awake() does not run it twice.
    c->awoken_ = true;
    // Zeroed counts cannot match the live ones, as activeEpoch_ starts at 1, so the next runStarts
    // scans the list.
    startsSeen_ = {};
    c->awake();
}

void Scene::endBuild() {
    // Builds nest: the waiting awakes are released when the outermost one ends.
    if (--building_ > 0) return;
    // Moved out first, because an awake may begin a build of its own and queue more while this
    // loop runs.
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (auto& r : queue)
        if (Component* c = r.get()) queueAwake(c);
}

template <class F>
void Scene::forEachLive(F&& f) {
    // Components created during the pass wait for the next frame.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Checked right before each call, so a component disabled by an earlier one is skipped in
        // the same pass.
        if (c && c->awoken_ && !c->destroyed_ && c->enabled_ && c->node_->activeInHierarchy()) f(c);
    }
}

void Scene::runStarts() {
    // Only an awake call, an enabled flag or a node's activity lets a
    // component start: with none of them since the last pass, this one
    // would start nothing. What changes during the pass counts for the next.
    const StartsSeen now{Node::activeEpoch_, Component::enabledEpoch_};
    if (now == startsSeen_) return;
    // Stored before the loop: if {5, 2} is kept here and a start() enables a component, the counts
    // become {5, 3} and the next pass scans again.
    startsSeen_ = now;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->awoken_ && !c->started_ && !c->destroyed_ && c->enabled_ && c->node_->activeInHierarchy()) {
            c->started_ = true;
            c->start();
        }
    }
}

void Scene::runUpdate() {
    forEachLive([](Component* c) {
        // A component awoken after the start pass is live but not started, so it is passed over
        // until runStarts reaches it.
        if (c->started_) c->update();
    });
}

void Scene::runFixedUpdate() {
    forEachLive([](Component* c) {
        if (c->started_) c->fixedUpdate();
    });
}

void Scene::runLateUpdate() {
    forEachLive([](Component* c) {
        if (c->started_) c->lateUpdate();
    });
}

void Scene::broadcastQuit() {
    // Unlike the update passes, this also reaches components that have not started.
    forEachLive([](Component* c) { c->onApplicationQuit(); });
}

void Scene::broadcastFocus(bool focused) {
    forEachLive([focused](Component* c) { c->onApplicationFocus(focused); });
}

int Scene::addPollHook(std::function<void()> hook) {
    pollHooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void Scene::removePollHook(int id) {
    std::erase_if(pollHooks_, [id](auto& h) { return h.first == id; });
}

void Scene::runPollHooks() {
    // Runs over a copy so hooks may add or remove hooks; one removed during the pass still runs
    // this time.
    auto hooks = pollHooks_;
    for (auto& h : hooks) h.second();
}

void Scene::queueDestroy(Node* n) { destroyNodes_.emplace_back(n); }

void Scene::queueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

// Children first, each component's onDestroy once, then the node itself
// is unlinked and freed.
void Scene::destroyNodeNow(Node* n) {
    while (!n->children_.empty()) destroyNodeNow(n->children_.back().get());
    for (auto& c : n->components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
        // A component that was never awoken, such as one on a node that stayed inactive, gets no
        // onDestroy.
        if (c->awoken_) c->onDestroy();
    }
    // onDestroy may have added children; they go too.
    while (!n->children_.empty()) destroyNodeNow(n->children_.back().get());
    // The scene's pointers are dropped while the components still exist; erasing the node below
    // frees them.
    for (auto& c : n->components_) unregisterComponent(c.get());
    auto& list = n->parent_ ? n->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [n](auto& p) { return p.get() == n; });
    if (it != list.end()) list.erase(it);  // frees n
}

void Scene::flushDestroyed() {
    // Destruction calls may queue more destruction; loop until quiet.
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        // Taken out before the loop, so requests made by the callbacks land in a fresh queue for
        // the next round.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            unregisterComponent(c);
            auto& list = c->node_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        // A node's Ref is null here when an ancestor earlier in the batch has already taken it
        // along.
        for (auto& r : nodes)
            if (Node* n = r.get()) destroyNodeNow(n);
    }
    // Compacts once dead slots pass 256 and make up more than half: 300 dead of 500 are removed,
    // 300 of 1000 stay.
    if (deadSlots_ > 256 && deadSlots_ * 2 > components_.size()) {
        std::erase(components_, nullptr);
        deadSlots_ = 0;
    }
}

void Scene::clear() {
    while (!roots_.empty()) destroyNodeNow(roots_.back().get());
    destroyNodes_.clear();
    destroyComponents_.clear();
    awakeQueue_.clear();
    std::erase(components_, nullptr);
}

}  // namespace engine
