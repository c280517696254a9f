/*
 * Builds line and mesh geometry for a sprite. Points pass through toScene, then either pile up in
 * one line renderer or, in group mode, pair off into GraphicsLine children, one per pair of
 * consecutive points. clear empties those children and moves them to a pool, from which lineTo
 * takes them before it asks DrawGraphicsLine for a new one. The style lives in fields that are
 * read when a renderer or segment is made, so it should be set before drawing starts. drawCircle
 * converts its own centre and radius and then calls lineTo with scene positions.
 */
#include "core/display/Graphics.h"

#include "core/display/GraphicsLine.h"
#include "core/display/Sprite.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace Corvane::Core::Display {

using Utils::Geom::CoordinateSystem;

namespace {

// A template's clone placed at the scene origin and hung under `owner`
// keeping that placement, so its vertices read as scene positions.
engine::Node* cloneUnder(engine::Node& owner, const engine::Template& t) {
    engine::Node* n = t ? t.instantiate(nullptr) : nullptr;
    if (!n) return nullptr;
    n->setParent(&owner, true);
    return n;
}

}  // namespace

Graphics* Graphics::CreateFor(Sprite& owner) {
    Stage* s = owner.stage();
    engine::Node* n = s ? s->GetInstantiateObject("Graphics") : nullptr;
    Graphics* g = n ? n->getComponent<Graphics>() : nullptr;
    // The clone counts only if it carries a Graphics component; one without it is destroyed so
    // that no stray node is left.
    if (!g) {
        // Without the stage's template the surface still draws, untextured.
        if (n) n->destroy();
        Stage::Trace("Graphics: no \"Graphics\" template on the stage", true);
        g = engine::Node::create("Graphics")->addComponent<Graphics>();
    }
    owner.addChild(g, true);
    return g;
}


engine::LineRenderer* MakeGraphicsLine(engine::Node& owner, const engine::Template& link,
                                       DisplayObject::GraphicsLineType type, const std::string& sortName,
                                       int sortId) {
    engine::LineRenderer* l = nullptr;
    if (type == DisplayObject::GraphicsLineType::graphicscolorLine) {
        l = owner.addComponent<engine::LineRenderer>();
        // The fresh material goes in before the flag is set, so additive blending touches this
        // line alone and not a material that other renderers may share.
        l->materials().front() = std::make_shared<engine::Material>();
        l->material().additive = true;
    } else {
        engine::Node* n = cloneUnder(owner, link);
        if (n) {
            auto found = n->getComponentsInChildren<engine::LineRenderer>();
            // The first renderer found in the clone is used. A clone without one is destroyed and
            // a plain line node takes its place below, as when there is no template; only the
            // missing template is traced.
            l = found.empty() ? nullptr : found.front();
            if (!l) n->destroy();
        }
        if (!l) {
            if (!link) Stage::Trace("Graphics: no line template; the line is drawn untextured", true);
            n = engine::Node::create("line");
            n->setParent(&owner, true);
            l = n->addComponent<engine::LineRenderer>();
        }
    }
    l->useWorldSpace = false;
    // An empty layer name leaves the renderer's own layer and order alone, so a sortId given
    // without a name has no effect.
    if (!sortName.empty()) {
        l->sortingLayerName = sortName;
        l->sortingOrder = sortId;
    }
    return l;
}

// In group mode the style is only stored, and DrawGraphicsLine hands it to each segment it makes.
void Graphics::lineStyle(engine::Color color, GraphicsLineType glineType, float thickness, float alpha,
                         const std::string& sortName, int sortId) {
    lineType = glineType;
    linethickness = thickness;
    linecolor = {color.r, color.g, color.b, alpha};
    linesortinglayername = sortName;
    linesortingorder = sortId;
    if (!_groupGraphics) makeOrUpdateLine();
}

// Only stores the values: layer and order reach a renderer when it is made, so this has to come
// before the first line is drawn.
void Graphics::LineSort(const std::string& sortName, int sortId) {
    linesortinglayername = sortName;
    linesortingorder = sortId;
}

// The renderer is made once. Later calls refresh width and colour, while line type and sorting
// stay as they were at creation.
void Graphics::makeOrUpdateLine() {
    if (!node()) return;
    if (!lineRenderer)
        lineRenderer =
            MakeGraphicsLine(*node(), lineRenderer_link, lineType, linesortinglayername, linesortingorder);
    engine::LineRenderer* l = lineRenderer.get();
    if (!l) return;
    l->startWidth = l->endWidth = linethickness;
    l->startColor = l->endColor = linecolor;
}

// SceneAxes wins over WorldAxes and returns the point unchanged. A local x of 30 on an object
// whose worldX is 100 first becomes design x 130, and only then goes through FlashXToSceneX and
// the division by 100. The offset has to come first because it is in design units.
engine::Vec3 Graphics::toScene(float x, float y, bool WorldAxes, bool SceneAxes, float depth) const {
    if (!WorldAxes && !SceneAxes) {
        x += worldX();
        y += worldY();
    }
    if (!SceneAxes) {
        x = CoordinateSystem::FlashXToSceneX(x) / 100;
        y = CoordinateSystem::FlashYToSceneY(y) / 100;
    }
    return {x, y, depth};
}

void Graphics::lineTo(float PosX, float PosY, bool WorldAxes, bool SceneAxes) {
    // Lines lie at depth -1 and fills at 0, so the two are on separate planes.
    engine::Vec3 p = toScene(PosX, PosY, WorldAxes, SceneAxes, -1);
    if (!_groupGraphics) {
        if (!lineRenderer) makeOrUpdateLine();
        if (auto l = lineRenderer.get()) {
            l->positions.push_back(p);
            lineCount = static_cast<int>(l->positions.size());
        }
        return;
    }
    // The first point after a clear only marks where the chain begins, so points A, B and C give
    // two segments, AB and BC.
    if (GroupBeginIsZero) {
        GroupBeginPostion = p;
        GroupBeginIsZero = false;
        return;
    }
    GraphicsLine* seg = nullptr;
    // Pool entries whose segment is gone are skipped.
    while (!seg && GroupLinePool.Count() > 0) {
        seg = GroupLinePool.pop().objectAs<GraphicsLine>();
        if (seg && seg->deleted()) seg = nullptr;
    }
    if (!seg) seg = DrawGraphicsLine();
    if (!seg) return;
    seg->DrawLine(GroupBeginPostion, p);
    engine::Value v(static_cast<engine::Object*>(seg));
    // Each segment is listed once, so clear returns it to the pool once.
    if (!GroupLineArrs.Contains(v)) GroupLineArrs.push(v);
    GroupBeginPostion = p;
}

GraphicsLine* Graphics::DrawGraphicsLine() {
    if (!node()) return nullptr;
    engine::Node* n = GraphicsLine_link ? GraphicsLine_link.instantiate(nullptr) : nullptr;
    GraphicsLine* seg = n ? n->getComponent<GraphicsLine>() : nullptr;
    // A segment cloned from the template keeps its own line template; a bare one has none and
    // borrows the surface's.
    if (!seg) {
        if (n) n->destroy();
        seg = engine::Node::create("GraphicsLine")->addComponent<GraphicsLine>();
        seg->lineRenderer_link = lineRenderer_link;
    }
    addChild(seg, true);
    seg->lineStyle(linecolor, lineType, linethickness, linesortinglayername, linesortingorder);
    return seg;
}

// In plain mode the renderer and its style survive and only the points go. In group mode the
// emptied segments stay children of this object and wait in the pool, and the next lineTo starts a
// new chain.
void Graphics::clear() {
    if (!_groupGraphics) {
        lineCount = 0;
        if (auto l = lineRenderer.get()) l->positions.clear();
        return;
    }
    GroupBeginIsZero = true;
    GroupBeginPostion = {0, 0, 0};
    for (const engine::Value& v : GroupLineArrs.My) {
        auto seg = v.objectAs<GraphicsLine>();
        if (!seg) continue;
        seg->clear();
        if (!GroupLinePool.Contains(v)) GroupLinePool.push(v);
    }
    GroupLineArrs = Utils::Array();
}

// The points extend whatever line is already there, so a separate outline needs a clear first. A
// design radius of 50 becomes 0.5 scene units.
void Graphics::drawCircle(float x, float y, float radius, bool SceneAxes) {
    if (!SceneAxes) {
        x = CoordinateSystem::FlashXToSceneX(x) / 100;
        y = CoordinateSystem::FlashYToSceneY(y) / 100;
        radius /= 100;
    }
    constexpr float kTwoPi = 6.2831853f;
    // Angles 0, 0.1, ... below 2 pi: 63 of them.
    for (int k = 0; static_cast<float>(k) * 0.1f < kTwoPi; ++k) {
        float a = static_cast<float>(k) * 0.1f;
        lineTo(x + radius * std::cos(a), y + radius * std::sin(a), true, true);
    }
    // The loop ends at k = 62, an angle of 6.2, just short of a full turn; this point goes back to
    // angle 0 and closes the outline.
    lineTo(x + radius, y, true, true);
}

void Graphics::BeginFill(const std::vector<Utils::Geom::Point>& PosArr, bool WorldAxes, bool SceneAxes) {
    if (PosArr.size() < 3) {
        Stage::Trace("point number must max than 3", true);
        return;
    }
    if (!node()) return;
    engine::Mesh mesh;
    for (const auto& p : PosArr) mesh.vertices.push_back(toScene(p.x, p.y, WorldAxes, SceneAxes, 0));
    int n = static_cast<int>(mesh.vertices.size());
    // Cuts the outline into n - 2 triangles by closing in from both ends in turn. Five points give
    // {0,1,4}, {1,3,4} and {1,2,3}. Indices rise within each triangle, so all share the winding of
    // the input. The points must follow the outline in order, and a convex outline is covered
    // exactly.
    int lo = 0, hi = n - 1;
    for (int k = 1; k <= n - 2; ++k) {
        if (k % 2 == 1) {
            mesh.triangles.insert(mesh.triangles.end(), {lo, lo + 1, hi});
            ++lo;
        } else {
            mesh.triangles.insert(mesh.triangles.end(), {lo, hi - 1, hi});
            --hi;
        }
    }
    engine::Node* face = cloneUnder(*node(), EmptyQuat_Link);
    engine::MeshRenderer* r = face ? face->getComponent<engine::MeshRenderer>() : nullptr;
    if (!r) {
        if (face) face->destroy();
        face = engine::Node::create("face");
        face->setParent(node(), true);
        r = face->addComponent<engine::MeshRenderer>();
    }
    r->mesh = std::move(mesh);
    // Refers to the newest fill only.
    FaceObject = face;
}

// A second call does nothing. Segments in use and in the pool go first, then the lists that refer
// to them, and the node last.
void Graphics::Dispose() {
    if (deleted()) return;
    for (auto* arr : {&GroupLineArrs, &GroupLinePool})
        for (const engine::Value& v : arr->My)
            if (auto seg = v.objectAs<GraphicsLine>()) seg->Dispose();
    GroupLineArrs = Utils::Array();
    GroupLinePool = Utils::Array();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Display
