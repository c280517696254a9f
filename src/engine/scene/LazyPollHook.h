#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scene;

// A service's poll function, hooked into whichever scene is current when
// the service is used, once per scene. A scene made later (tests make one
// per case) gets its own hook on first use.
class LazyPollHook {
public:
    explicit LazyPollHook(std::function<void()> poll) : poll_(std::move(poll)) {}
    // Hooks the current scene unless it already is; no-op without a scene.
    void ensure();

private:
    struct Hooked {
        Scene* scene;
        std::weak_ptr<int> token;  // expires with the scene's hook list
    };
    std::function<void()> poll_;
    std::vector<Hooked> hooked_;
};

}  // namespace engine
