#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {

// A factory that builds a fresh node subtree with its components and
// fields set, the way an engine clones a prefab. Awake calls of the new
// components run once the whole subtree is built.
class Template {
public:
    using Factory = std::function<Node*(Node* parent)>;
    Template() = default;
    Template(std::string name, Factory f) : name_(std::move(name)), factory_(std::move(f)) {}

    explicit operator bool() const { return static_cast<bool>(factory_); }
    const std::string& name() const { return name_; }
    // Builds the subtree under `parent` (null: scene top level).
    Node* instantiate(Node* parent = nullptr) const;

private:
    std::string name_;
    Factory factory_;
};

}  // namespace engine
