/*
 * Draws one segment between two scene points with a line renderer that is made on first use and
 * then kept, so clear only empties its points and the same segment can be drawn again.
 */
#include "core/display/GraphicsLine.h"

#include "core/display/Graphics.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace Corvane::Core::Display {

void GraphicsLine::lineStyle(engine::Color color, GraphicsLineType glineType, float thickness,
                             const std::string& sortName, int sortId) {
    lineType = glineType;
    linethickness = thickness;
    linecolor = color;
    linesortinglayername = sortName;
    linesortingorder = sortId;
    makeLine();
}

void GraphicsLine::makeLine() {
    if (!node()) return;
    if (!lineRenderer)
        lineRenderer =
            MakeGraphicsLine(*node(), lineRenderer_link, lineType, linesortinglayername, linesortingorder);
    engine::LineRenderer* l = lineRenderer.get();
    if (!l) return;
    l->startWidth = l->endWidth = linethickness;
    l->startColor = l->endColor = linecolor;
}

void GraphicsLine::DrawLine(engine::Vec3 beginPoint, engine::Vec3 endPoint) {
    // With no line yet, the segment falls back to white, 0.02 wide, and the empty layer name
    // leaves the renderer's own sorting in place.
    if (!lineRenderer) {
        linecolor = engine::Color::white();
        linethickness = 0.02f;
        linesortinglayername.clear();
        makeLine();
    }
    if (auto l = lineRenderer.get()) l->positions = {beginPoint, endPoint};
}

void GraphicsLine::clear() {
    if (auto l = lineRenderer.get()) l->positions.clear();
}

void GraphicsLine::Dispose() {
    if (deleted()) return;
    if (auto l = lineRenderer.get()) {
        // A colour line sits on this segment's node, so only the component goes; a textured line
        // has a node of its own, which is destroyed with it.
        if (l->node() == node())
            l->destroy();
        else if (l->node())
            l->node()->destroy();
    }
    lineRenderer.reset();
    DisplayObject::Dispose();
}

}  // namespace Corvane::Core::Display
