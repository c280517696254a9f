#pragma once

#include <string>

#include "core/display/DisplayObject.h"
#include "engine/base/Math.h"
#include "engine/scene/Template.h"

namespace engine {
class LineRenderer;
}

namespace Corvane::Core::Display {

// One two-point line segment; the drawing surface keeps a pool of them for
// its group mode.
class GraphicsLine : public DisplayObject {
public:
    // Stores the style (alpha included) and makes or updates the line.
    void lineStyle(engine::Color color, GraphicsLineType glineType, float thickness,
                   const std::string& sortName = {}, int sortId = 0);
    // Points are scene positions.
    void DrawLine(engine::Vec3 beginPoint, engine::Vec3 endPoint);
    void clear();
    void Dispose() override;

    engine::Template lineRenderer_link;
    engine::Ref<engine::LineRenderer> lineRenderer;
    float linethickness = 0.02f;
    engine::Color linecolor = engine::Color::white();
    std::string linesortinglayername;
    int linesortingorder = 0;
    GraphicsLineType lineType = GraphicsLineType::graphicsbitmapLine;

private:
    void makeLine();
};

}  // namespace Corvane::Core::Display
