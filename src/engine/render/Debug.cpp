/*
 * Queues world-space lines, which the render system draws after the renderers.
 */
#include "engine/render/Debug.h"

namespace engine {

void Debug::drawLine(Vec3 a, Vec3 b, Color color, float width) { lines_.push_back({a, b, color, width}); }

}  // namespace engine
