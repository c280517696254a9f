#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// The running world: top-level nodes, every live component in creation
// order, and the frame passes over them. One scene is current at a time.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* current();

    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    // First active node with that name, searching the whole scene.
    Node* findNode(const std::string& name) const;

    // First live component of type T in creation order.
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : components_)
            if (c && !c->destroyed_)
                if (auto t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->destroyed_)
                if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // Changes whenever a component joins or leaves the scene, so a list
    // gathered from findObjectsOfType can be kept until it does.
    unsigned long long componentsVersion() const { return componentsVersion_; }

    // Frame passes, in the order the main loop runs them.
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    void flushDestroyed();
    // The passes run in frame order by engine::runFrame (engine/app/Frame.h),
    // the one step the loop and the tests share.

    void broadcastQuit();
    void broadcastFocus(bool focused);

    // Services polled once per frame after the late pass (HTTP and the
    // like). The returned id removes the hook.
    int addPollHook(std::function<void()> hook);
    void removePollHook(int id);
    void runPollHooks();

    // While a template builds a subtree, awake calls wait until the whole
    // subtree exists with its fields set.
    void beginBuild() { ++building_; }
    void endBuild();

    // Destroys every node now (tests and shutdown).
    void clear();

private:
    friend class Node;
    friend class Component;
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void queueAwake(Component* c);
    void deliverAwake(Component* c);
    void queueDestroy(Node* n);
    void queueDestroy(Component* c);
    void destroyNodeNow(Node* n);
    template <class F>
    void forEachLive(F&& f);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;  // creation order; null once gone
    unsigned long long nextIndex_ = 1;
    unsigned long long componentsVersion_ = 0;
    // The node activity and enabled counts the last start pass began at;
    // cleared by an awake call.
    struct StartsSeen {
        unsigned long long active = 0, enabled = 0;
        bool operator==(const StartsSeen&) const = default;
    };
    StartsSeen startsSeen_;
    std::vector<Ref<Component>> awakeQueue_;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::pair<int, std::function<void()>>> pollHooks_;
    int nextHook_ = 1;
    int building_ = 0;
    size_t deadSlots_ = 0;
    Scene* previous_ = nullptr;
};

}  // namespace engine
