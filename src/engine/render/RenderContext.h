#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderSystem;

// One corner of a drawn triangle: world position, colour and UV in the
// material's texture space (0..1, v up).
struct DrawVertex {
    Vec3 pos;
    Color color = Color::white();
    Vec2 uv;
};

// What a renderer draws through during one frame. Made by the render
// system; renderers see only this, never the system itself.
class RenderContext {
public:
    // Draws indexed triangles with the material's tint, texture cell and
    // blending; indices outside `verts` drop their triangle.
    void triangles(const Material& m, const std::vector<DrawVertex>& verts, const std::vector<int>& indices);
    void triangles(const Material& m, const DrawVertex* verts, int count, const int* indices, int indexCount);
    // A textured (or plain) quad with the material's whole texture cell:
    // corners at the cell's bottom-left, bottom-right, top-right and
    // top-left (before the flips). Quads that land axis-aligned on the
    // window go through SDL's rectangle copy, the rest through triangles.
    void quad(const Material& m, const Vec3 (&corners)[4], bool flipX, bool flipY);
    // Whether the material paints every pixel it covers at full strength
    // (no blending in, no see-through texel).
    bool opaque(const Material& m);
    // Whether a quad with these corners covers the whole viewport.
    bool coversView(const Vec3 (&corners)[4]) const;
    // The same for corners already in window pixels.
    bool coversView(const Vec2 (&windowCorners)[4]) const;
    const Camera& camera() const { return *camera_; }

private:
    friend class RenderSystem;
    RenderContext(RenderSystem& sys, const Camera& cam) : sys_(&sys), camera_(&cam) {}
    // The window rectangle what is drawn covers, gathered while `recording`;
    // `measuring` gathers it without drawing.
    void cover(float x, float y) {
        bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
    }
    bool recording = false, measuring = false;
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    // While recording: the shapes drawn, and when the only one is a flat
    // colour over the whole viewport, that colour and blending (else 0).
    // Such a shape looks the same wherever it is placed.
    int shapes = 0;
    unsigned long long fill = 0;
    RenderSystem* sys_;
    const Camera* camera_;
};

}  // namespace engine
