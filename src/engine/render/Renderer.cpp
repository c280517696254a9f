/*
 * Turns each renderer's own data into world-space geometry for a RenderContext and sums up its
 * state for the frame digest. Sprites become a quad, lines a mitred strip and meshes plain
 * triangles, placed by the node's transform. Drawing needs a node, and the render system passes
 * over renderers without one. Sorting layers are one global list whose generation number tells
 * cached layer indices when to look themselves up again. What a draw() reads must also be in the
 * matching digest().
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/render/RenderContext.h"

namespace engine {
namespace {

// Held in a function so that the list exists on first use, even from another file's static
// initialisers.
std::vector<std::string>& layerOrder() {
    static std::vector<std::string> order{"Default"};
    return order;
}

unsigned& layerGeneration() {
    static unsigned g = 1;
    return g;
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The node's affine placement, sampled once per draw.
struct Placement {
    Vec3 o, ex, ey;
    explicit Placement(const Node& n) {
        o = n.localToWorld({0, 0, 0});
        // Subtracting the origin removes the translation and leaves the pure axis, so apply()
        // needs no further walk through the node's parents.
        ex = n.localToWorld({1, 0, 0}) - o;
        ey = n.localToWorld({0, 1, 0}) - o;
    }
    Vec3 apply(Vec3 p) const { return o + ex * p.x + ey * p.y; }
};

}  // namespace

Color Material::getColor(const std::string& slot) const {
    auto it = colors.find(slot);
    return it == colors.end() ? Color::white() : it->second;
}

// Every slot multiplies in: a colour with alpha 0.5 and a slot with alpha 0.5 give 0.25. Without
// slots the plain colour remains.
Color Material::tint() const {
    Color c = color;
    for (auto& [slot, v] : colors) c = mul(c, v);
    return c;
}

void SortingLayers::setOrder(std::vector<std::string> names) {
    layerOrder() = std::move(names);
    // The new number makes cached indices stale. On wrap-around 0 is skipped, so generation()
    // never returns it.
    if (++layerGeneration() == 0) layerGeneration() = 1;
}

unsigned SortingLayers::generation() { return layerGeneration(); }

int SortingLayerName::index() const {
    // The name is looked up again just when the layer list has changed since, which keeps building
    // sort keys cheap.
    if (generation_ != layerGeneration()) {
        index_ = SortingLayers::index(name_);
        generation_ = layerGeneration();
    }
    return index_;
}

const std::vector<std::string>& SortingLayers::order() { return layerOrder(); }

int SortingLayers::index(const std::string& name) {
    auto& o = layerOrder();
    auto it = std::find(o.begin(), o.end(), name);
    if (it != o.end()) return static_cast<int>(it - o.begin());
    // An unknown name sorts with "Default", or at 0 if the list has no such layer.
    it = std::find(o.begin(), o.end(), "Default");
    return it != o.end() ? static_cast<int>(it - o.begin()) : 0;
}

DrawKey Renderer::drawKey() const {
    return {sortingLayerName.index(), sortingOrder, node() ? node()->worldPosition().z : 0.f,
            creationIndex()};
}

Vec2 SpriteRenderer::drawnSize() const {
    // One component other than 0 is enough to take the set size as it is; corners() then refuses
    // it if the other is 0.
    if (size.x != 0 || size.y != 0) return size;
    const Material& m = material();
    if (!m.mainTexture || pixelsPerUnit <= 0) return {0, 0};
    // The scale picks the cell's share of the picture, and its sign just mirrors. 200 pixels at
    // scale 0.5 and 100 pixels per unit give a width of 1.
    return {m.mainTexture->width() * std::abs(m.textureScale.x) / pixelsPerUnit,
            m.mainTexture->height() * std::abs(m.textureScale.y) / pixelsPerUnit};
}

bool SpriteRenderer::corners(Vec3 (&out)[4]) const {
    Vec2 s = drawnSize();
    if (s.x == 0 || s.y == 0) return false;
    Placement at(*node());
    // The pivot is a fraction of the size and lands on the node's origin. Pivot 0.5 with width 2
    // puts the left edge at -1.
    float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y;
    out[0] = at.apply({x0, y0, 0});
    out[1] = at.apply({x0 + s.x, y0, 0});
    out[2] = at.apply({x0 + s.x, y0 + s.y, 0});
    out[3] = at.apply({x0, y0 + s.y, 0});
    return true;
}

void SpriteRenderer::draw(RenderContext& ctx) const {
    Vec3 c[4];
    if (corners(c)) ctx.quad(material(), c, flipX, flipY);
}

bool SpriteRenderer::coversView(RenderContext& ctx) const {
    Vec3 c[4];
    // The order matters: corners() fills `c` before the view test reads it.
    return ctx.opaque(material()) && corners(c) && ctx.coversView(c);
}

void LineRenderer::draw(RenderContext& ctx) const {
    std::vector<Vec3> pts;
    pts.reserve(positions.size() + 1);
    Placement at(*node());
    for (Vec3 p : positions) {
        Vec3 w = useWorldSpace ? p : at.apply(p);
        // A position on top of the last kept one is dropped, since its segment would have no
        // length to divide by below. Depth does not count.
        if (pts.empty() || std::hypot(w.x - pts.back().x, w.y - pts.back().y) > 1e-6f) pts.push_back(w);
    }
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;

    size_t n = pts.size();
    std::vector<Vec2> normals(n - 1);
    std::vector<float> dist(n, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        float dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y, len = std::hypot(dx, dy);
        // The normal points left of the direction of travel: a segment going right gets (0, 1).
        normals[i] = {-dy / len, dx / len};
        dist[i + 1] = dist[i] + len;
    }
    float total = dist.back();
    // A loop of three points has four here, the first being repeated. Its two ends then take each
    // other's normals, so the seam is joined like any other corner.
    bool closed = loop && n > 3;

    std::vector<DrawVertex> v;
    v.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // Joined segments: offset along the miter of the two neighbours,
        // capped so sharp turns do not spike.
        Vec2 na = i > 0 ? normals[i - 1] : (closed ? normals.back() : normals[0]);
        Vec2 nb = i + 1 < n ? normals[i] : (closed ? normals[0] : normals.back());
        Vec2 m{na.x + nb.x, na.y + nb.y};
        float ml = std::hypot(m.x, m.y);
        // When the line doubles back the two normals cancel, and the next segment's own normal is
        // used.
        m = ml > 1e-6f ? Vec2{m.x / ml, m.y / ml} : nb;
        // Dividing by this keeps the width even through a turn. At a right angle it is 0.707, so a
        // half width of 1 reaches out 1.41; the floor of 0.25 caps that at 4 times.
        float dot = std::max(m.x * nb.x + m.y * nb.y, 0.25f);
        // Measured by length, not by point count, so width, colour and u change evenly along
        // unevenly spaced points.
        float t = total > 0 ? dist[i] / total : 0;
        float half = (startWidth + (endWidth - startWidth) * t) / 2 / dot;
        Color c = lerp(startColor, endColor, t);
        v.push_back({{pts[i].x + m.x * half, pts[i].y + m.y * half, pts[i].z}, c, {t, 1}});
        v.push_back({{pts[i].x - m.x * half, pts[i].y - m.y * half, pts[i].z}, c, {t, 0}});
    }
    std::vector<int> idx;
    idx.reserve((n - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        // Point i owns vertices 2i on the left and 2i + 1 on the right; two triangles bridge it to
        // the next pair.
        int l = 2 * i, r = 2 * i + 1, l2 = 2 * i + 2, r2 = 2 * i + 3;
        idx.insert(idx.end(), {l, r, l2, r, r2, l2});
    }
    ctx.triangles(material(), v, idx);
}

void MeshRenderer::draw(RenderContext& ctx) const {
    if (mesh.vertices.empty() || mesh.triangles.size() < 3) return;
    Placement at(*node());
    std::vector<DrawVertex> v(mesh.vertices.size());
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].pos = at.apply(mesh.vertices[i]);
        // Colours and UVs may be shorter than the vertices; the rest keep the DrawVertex defaults.
        if (i < mesh.colors.size()) v[i].color = mesh.colors[i];
        if (i < mesh.uv.size()) v[i].uv = mesh.uv[i];
    }
    ctx.triangles(material(), v, mesh.triangles);
}

void Renderer::digest(DrawDigest& d) const {
    // The address tells renderers with equal state apart.
    const Renderer* self = this;
    d.add(self);
    DrawKey k = drawKey();
    d.add(k.layer);
    d.add(k.order);
    if (node()) {
        Placement at(*node());
        d.add(at.o);
        d.add(at.ex);
        d.add(at.ey);
    }
    for (const auto& m : materials_) {
        if (!m) continue;
        d.add(m->color);
        // Slot names are left out because tint() multiplies the colours whatever they are called.
        for (const auto& [slot, c] : m->colors) d.add(c);
        const Texture* t = m->mainTexture.get();
        d.add(t);
        if (t) {
            // Stands for the pixels, which would be too many to digest each frame.
            d.add(t->version());
            d.add(t->smooth);
        }
        d.add(m->textureOffset);
        d.add(m->textureScale);
        d.add(m->additive);
    }
}

void SpriteRenderer::digest(DrawDigest& d) const {
    Renderer::digest(d);
    d.add(drawnSize());
    d.add(pivot);
    d.add(flipX);
    d.add(flipY);
}

void LineRenderer::digest(DrawDigest& d) const {
    Renderer::digest(d);
    // Adds the raw points in one block. Editing a point in place is therefore noticed without any
    // change flag.
    if (!positions.empty()) d.add(positions.data(), positions.size() * sizeof(Vec3));
    d.add(positions.size());
    d.add(useWorldSpace);
    d.add(loop);
    d.add(startWidth);
    d.add(endWidth);
    d.add(startColor);
    d.add(endColor);
}

void MeshRenderer::digest(DrawDigest& d) const {
    Renderer::digest(d);
    if (!mesh.vertices.empty()) d.add(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vec3));
    if (!mesh.uv.empty()) d.add(mesh.uv.data(), mesh.uv.size() * sizeof(Vec2));
    if (!mesh.colors.empty()) d.add(mesh.colors.data(), mesh.colors.size() * sizeof(Color));
    if (!mesh.triangles.empty()) d.add(mesh.triangles.data(), mesh.triangles.size() * sizeof(int));
    d.add(mesh.vertices.size());
    d.add(mesh.triangles.size());
}

}  // namespace engine
