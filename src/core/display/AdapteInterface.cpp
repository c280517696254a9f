/*
 * Shifts a node in world or local space, where a positive bx lowers x, a positive by raises y and
 * z is kept; a null node is ignored.
 */
#include "core/display/AdapteInterface.h"

#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

void AdapteInterface::MoveBy(engine::Node* node, float bx, float by) {
    if (!node) return;
    engine::Vec3 p = node->worldPosition();
    node->setWorldPosition({p.x - bx, p.y + by, p.z});
}

void AdapteInterface::MoveLocalBy(engine::Node* node, float bx, float by) {
    if (!node) return;
    engine::Vec3 p = node->localPosition();
    node->setLocalPosition({p.x - bx, p.y + by, p.z});
}

}  // namespace Corvane::Core::Display
