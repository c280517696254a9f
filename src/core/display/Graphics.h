#pragma once

#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "core/utils/Array.h"
#include "core/utils/Point.h"
#include "engine/base/Math.h"
#include "engine/scene/Template.h"

namespace engine {
class LineRenderer;
class Node;
}  // namespace engine

namespace Corvane::Core::Display {

class GraphicsLine;
class Sprite;

// A sprite's drawing surface: a line style, a polyline (or, in group mode,
// separate pooled segments), circle outlines and filled polygons, all on
// the platform's line and mesh renderers. Widths are in scene units.
class Graphics : public DisplayObjectContainer {
public:
    // A sprite's drawing surface, from the stage's "Graphics" template,
    // adopted by `owner`; untextured when the stage has no such template.
    static Graphics* CreateFor(Sprite& owner);

    // The colour's own alpha is replaced by `alpha`.
    void lineStyle(engine::Color color, GraphicsLineType glineType, float thickness, float alpha = 1,
                   const std::string& sortName = {}, int sortId = 0);
    void LineSort(const std::string& sortName, int sortId);
    // A point in this object's design frame; `WorldAxes`: in stage design
    // coordinates; `SceneAxes`: already a scene position.
    void lineTo(float PosX, float PosY, bool WorldAxes = false, bool SceneAxes = false);
    void clear();
    // 64 points; the centre is in stage design coordinates unless
    // `SceneAxes`.
    void drawCircle(float x, float y, float radius, bool SceneAxes = false);
    // A filled polygon; earlier fills stay.
    void BeginFill(const std::vector<Utils::Geom::Point>& PosArr, bool WorldAxes = false,
                   bool SceneAxes = false);
    GraphicsLine* DrawGraphicsLine();
    void Dispose() override;

    bool GroupGraphics() const { return _groupGraphics; }
    void GroupGraphics(bool on) { _groupGraphics = on; }

    // The point conversion lineTo and BeginFill share.
    engine::Vec3 toScene(float x, float y, bool WorldAxes, bool SceneAxes, float depth) const;

    engine::Template lineRenderer_link;
    engine::Template GraphicsLine_link;
    engine::Template EmptyQuat_Link;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Node> FaceObject;
    GraphicsLineType lineType = GraphicsLineType::graphicsbitmapLine;
    float linethickness = 0.02f;
    engine::Color linecolor = engine::Color::white();
    std::string linesortinglayername;
    int linesortingorder = 0;
    int lineCount = 0;
    bool _groupGraphics = false;
    Utils::Array GroupLineArrs;
    Utils::Array GroupLinePool;
    engine::Vec3 GroupBeginPostion{0, 0, 0};
    bool GroupBeginIsZero = true;

private:
    void makeOrUpdateLine();
};

// Shared by the surface and its segments: a line made as the style says,
// under `owner`. A textured line is a clone of `link` (a plain line node
// when there is none) that keeps its scene placement; a colour line sits
// on `owner` itself with its own additive material.
engine::LineRenderer* MakeGraphicsLine(engine::Node& owner, const engine::Template& link,
                                       DisplayObject::GraphicsLineType type, const std::string& sortName,
                                       int sortId);

}  // namespace Corvane::Core::Display
