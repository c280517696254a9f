/*
 * Adopts, re-keys, hit-tests and removes the children of a display object, keeping the name map in
 * step with each child's parent, root and stage links and with the node tree. addChild sets the
 * order: id and name, mouse flags, leaving the old parent, new links, node move, position, and the
 * map entry last. removeChild takes back the entry and the parent link, and removeAllChild and
 * Dispose build on it. Events go out in the middle of these steps, so handlers may change the map
 * while they run.
 */
#include "core/display/DisplayObjectContainer.h"

#include <vector>

#include "core/display/MovieClip.h"
#include "core/display/Sprite.h"
#include "core/display/Stage.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace Corvane::Core::Display {

namespace {

// The disposal of the nearest class in the child's chain: a subclass's own
// extra disposal steps run only when it is disposed directly.
void disposeAsChild(DisplayObject* child) {
    // Naming the class in the call switches off virtual dispatch. The order matters: a container
    // is also an InteractiveObject, so testing that first would skip the disposal of its children.
    if (auto m = dynamic_cast<MovieClip*>(child))
        m->MovieClip::Dispose();
    else if (auto s = dynamic_cast<Sprite*>(child))
        s->Sprite::Dispose();
    else if (auto c = dynamic_cast<DisplayObjectContainer*>(child))
        c->DisplayObjectContainer::Dispose();
    else if (auto i = dynamic_cast<InteractiveObject*>(child))
        i->InteractiveObject::Dispose();
    else
        child->DisplayObject::Dispose();
}

}  // namespace

DisplayObject* DisplayObjectContainer::addChild(DisplayObject* child, bool isParentPostion,
                                                const std::string& Name) {
    if (!child || !child->node() || !node()) return nullptr;
    if (contains(child)) {
        Stage::Trace("child had be add", true);
        return nullptr;
    }
    // A disposed object, or one that would become its own ancestor.
    if (child->deleted() || child == this || node()->isDescendantOf(child->node())) {
        Stage::Trace("child can not be add", true);
        return nullptr;
    }
    child->objectId(++DisplayObject::OBEJCT_ID);
    // A child that still has another parent is re-keyed there by this rename. That does no harm to
    // the removal below, which searches by pointer.
    child->name(Name.empty() ? "obejct" + std::to_string(child->objectId()) : Name);

    // A container takes the mouseChildren flag and passes it down its own subtree; a plain
    // interactive child takes mouseEnabled instead.
    if (auto c = dynamic_cast<DisplayObjectContainer*>(child))
        c->mouseChildren(mouseChildren());
    else if (auto i = dynamic_cast<InteractiveObject*>(child))
        i->mouseEnabled(mouseEnabled());

    // Leaving hides the child and SetParent(this) shows it again, so a move sends
    // REMOVED_FROM_STAGE and then ADDED_TO_STAGE.
    if (DisplayObjectContainer* old = child->parent()) old->removeChild(child, false);
    child->SetParent(this);

    // The nearest source wins: this page, then the own root, then the parent's root. With none of
    // them the child's root link is left as it was.
    if (isPage())
        child->SetRoot(this);
    else if (root())
        child->SetRoot(root());
    else if (parent() && parent()->root())
        child->SetRoot(parent()->root());
    // Direct children of the stage get it stored outright, replacing any earlier one; others get
    // theirs through SetRoot.
    if (auto s = dynamic_cast<Stage*>(this)) child->display_mc_stage = s;

    // Must come before the re-reads below: moving the node changes its local values, and the
    // stored scale and position are taken from or applied to those.
    child->node()->setParent(node(), true);
    child->ReSetScaleX();
    child->ReSetScaleY();
    child->ReSetPostion(isParentPostion);
    // Handlers have run by now and may have entered or renamed the child, hence the second check
    // and the name read back from the child.
    if (!contains(child)) enter(child->name(), child);
    return child;
}

DisplayObject* DisplayObjectContainer::addChildSort(DisplayObject* child, const std::string& sortName,
                                                    int sortId, bool isParentPostion) {
    // A child already adopted here is sorted all the same.
    if (!addChild(child, isParentPostion) && !contains(child)) return nullptr;
    if (auto r = child->node()->getComponent<engine::Renderer>()) {
        if (!sortName.empty()) r->sortingLayerName = sortName;
        r->sortingOrder = sortId;
    }
    return child;
}

DisplayObject* DisplayObjectContainer::addChildAdapte(DisplayObject* child, bool isParentPostion) {
    if (!addChild(child, isParentPostion) && !contains(child)) return nullptr;
    // Runs after addChild has settled the stored position, because Adapte() shifts that value.
    child->Adapte();
    return child;
}

DisplayObject* DisplayObjectContainer::removeChild(DisplayObject* child, bool remove) {
    if (deleted() || !child) return nullptr;
    for (auto it = container_childsList.begin(); it != container_childsList.end(); ++it) {
        if (it->second.get() != child) continue;
        // Erased before SetParent sends its event, so a handler no longer finds the child here.
        // The iterator is dead from this point, hence the break.
        container_childsList.erase(it);
        child->SetParent(nullptr);
        break;
    }
    if (!remove) return child;
    // Reached even when the child was not in this map. A child unlinked above has no parent left,
    // so its disposal does not call back into removeChild.
    disposeAsChild(child);
    return nullptr;
}

void DisplayObjectContainer::removeAllChild(bool remove) {
    std::vector<std::string> keys;
    keys.reserve(container_childsList.size());
    for (auto& [k, v] : container_childsList) keys.push_back(k);
    for (auto& k : keys) {
        auto it = container_childsList.find(k);
        if (it == container_childsList.end()) continue;
        DisplayObject* child = it->second.get();
        // An empty reference is erased here because removeChild returns on null without touching
        // the map.
        if (!child) {
            container_childsList.erase(it);
            continue;
        }
        removeChild(child, remove);
    }
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& Name) const {
    auto it = container_childsList.find(Name);
    return it == container_childsList.end() ? nullptr : it->second.get();
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    if (!child) return false;
    for (auto& [k, v] : container_childsList)
        if (v.get() == child) return true;
    return false;
}

bool DisplayObjectContainer::hitTest(const Utils::Geom::Point& p) const {
    if (DisplayObject::hitTest(p)) return true;
    for (auto& [k, v] : container_childsList) {
        DisplayObject* child = v.get();
        if (!child) continue;
        // hitTest is not virtual, so the cast is needed to reach the recursive version; otherwise
        // only the child's own collider would be tested.
        if (auto c = dynamic_cast<DisplayObjectContainer*>(child)) {
            if (c->hitTest(p)) return true;
        } else if (child->hitTest(p)) {
            return true;
        }
    }
    return false;
}

void DisplayObjectContainer::mouseChildren(bool on) {
    if (on == container_mouseChildren) return;
    container_mouseChildren = on;
    // References are copied so that the setters below cannot disturb the walk by changing the map.
    // An empty one fails both casts and is skipped.
    std::vector<engine::Ref<DisplayObject>> children;
    for (auto& [k, v] : container_childsList) children.push_back(v);
    for (auto& r : children) {
        DisplayObject* child = r.get();
        if (auto c = dynamic_cast<DisplayObjectContainer*>(child)) {
            c->mouseChildren(on);
            c->mouseEnabled(on);
        } else if (auto i = dynamic_cast<InteractiveObject*>(child)) {
            i->mouseEnabled(on);
        }
    }
}

void DisplayObjectContainer::SyncChildsList(const std::string& /*oldKey*/, const std::string& newKey,
                                            DisplayObject* view) {
    // The view's own entry leaves, wherever it is keyed; an entry under the
    // old key that belongs to another child (after a name clash) stays.
    std::erase_if(container_childsList,
                  [view](const auto& e) { return e.second.get() == view || !e.second; });
    enter(newKey, view);
}

void DisplayObjectContainer::enter(const std::string& key, DisplayObject* child) {
    auto it = container_childsList.find(key);
    // The first live holder keeps a key and the newcomer is not entered; a key whose reference is
    // empty is reused.
    if (it != container_childsList.end() && it->second) {
        if (it->second.get() != child)
            Stage::Trace("Warn: This DisplayObjectContainer had add this Key", true);
        return;
    }
    container_childsList[key] = child;
}

void DisplayObjectContainer::Dispose() {
    if (deleted()) return;
    // Must precede the base disposal: once deleted() is true, removeChild returns at once and the
    // children would stay.
    removeAllChild(true);
    container_childsList.clear();
    InteractiveObject::Dispose();
}

}  // namespace Corvane::Core::Display
