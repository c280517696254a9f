#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/display/InteractiveObject.h"

namespace Corvane::Core::Display {

// Named children: adopting numbers, names, links and places a child;
// removing hides it or disposes it. Iteration order carries no meaning.
class DisplayObjectContainer : public InteractiveObject {
public:
    // Null when the child is already here (or cannot be adopted). With
    // `isParentPostion` the child jumps to its stored x, y in this frame;
    // without, it stays where it is on screen. An empty name means
    // "obejct" plus the new id.
    DisplayObject* addChild(DisplayObject* child, bool isParentPostion = true, const std::string& Name = {});
    // An empty `sortName` keeps the renderer's layer; the order is always set.
    DisplayObject* addChildSort(DisplayObject* child, const std::string& sortName, int sortId,
                                bool isParentPostion = true);
    DisplayObject* addChildAdapte(DisplayObject* child, bool isParentPostion = true);
    // The child when kept (hidden, parentless, node left in place); null
    // when `remove` disposed it or this container is disposed.
    DisplayObject* removeChild(DisplayObject* child, bool remove);
    // Walks a copy of the keys; a key whose child has left meanwhile is
    // skipped.
    void removeAllChild(bool remove);
    DisplayObject* getChildByName(const std::string& Name) const;
    bool contains(const DisplayObject* child) const;
    int numChildren() const { return static_cast<int>(container_childsList.size()); }
    // This container's own collider or any child's, recursively.
    bool hitTest(const Utils::Geom::Point& p) const;
    bool mouseChildren() const { return container_mouseChildren; }
    void mouseChildren(bool on);
    // Called by a child's name setter: re-keys the child.
    void SyncChildsList(const std::string& oldKey, const std::string& newKey, DisplayObject* view);

    void Dispose() override;

    // Pages hand themselves down as the root of what they adopt.
    virtual bool isPage() const { return false; }
    // The controls a page or window holds in named fields, in declaration
    // order (scripts tap them by field name).
    using NamedControlList = std::vector<std::pair<std::string, DisplayObject*>>;
    virtual void NamedControls(NamedControlList& out) const { (void)out; }

    bool container_mouseChildren = true;
    std::map<std::string, engine::Ref<DisplayObject>> container_childsList;

private:
    void enter(const std::string& key, DisplayObject* child);
};

}  // namespace Corvane::Core::Display
