#include "engine/render/RenderSystem.h"

#include <cstring>

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Debug.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct Clip {
    float x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Clip intersect(const Clip& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    SDL_Rect rect() const {
        int l = static_cast<int>(std::lround(x0)), t = static_cast<int>(std::lround(y0));
        return {l, t, static_cast<int>(std::lround(x1)) - l, static_cast<int>(std::lround(y1)) - t};
    }
};

Clip maskRect(const RectMask& m, const Camera& cam) {
    const Node& n = *m.node();
    Clip c{1e30f, 1e30f, -1e30f, -1e30f};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            Vec2 p = cam.worldToWindow(
                n.localToWorld({m.offset.x + sx * m.size.x, m.offset.y + sy * m.size.y, 0}));
            c = {std::min(c.x0, p.x), std::min(c.y0, p.y), std::max(c.x1, p.x), std::max(c.y1, p.y)};
        }
    return c;
}

// The viewport narrowed by every enabled mask on the node and its ancestors.
Clip clipFor(const Renderer& r, const Camera& cam, Clip viewport) {
    Clip c = viewport;
    for (const Node* n = r.node(); n; n = n->parent())
        for (RectMask* m : n->getComponents<RectMask>())
            if (m->enabled()) c = c.intersect(maskRect(*m, cam));
    return c;
}

}  // namespace

RenderSystem::~RenderSystem() {
    for (auto& [k, e] : textures_)
        if (e.tex) SDL_DestroyTexture(e.tex);
}

std::vector<Renderer*> RenderSystem::drawList(const Scene& scene) {
    std::vector<std::pair<DrawKey, Renderer*>> keyed;
    for (Renderer* r : scene.findObjectsOfType<Renderer>())
        if (r->node() && r->isActiveAndEnabled() && !r->destroyPending()) keyed.emplace_back(r->drawKey(), r);
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return drawnBefore(a.first, b.first); });
    std::vector<Renderer*> out;
    out.reserve(keyed.size());
    for (auto& [k, r] : keyed) out.push_back(r);
    return out;
}

SDL_Texture* RenderSystem::gpuTexture(const std::shared_ptr<Texture>& t) {
    if (!t || t->image().empty()) return nullptr;
    auto& e = textures_[t.get()];
    bool same = !e.owner.expired() && e.owner.lock() == t;
    if (e.tex && same && e.version == t->version()) return e.tex;
    const Image& img = t->image();
    int w = 0, h = 0;
    if (e.tex) SDL_QueryTexture(e.tex, nullptr, nullptr, &w, &h);
    if (e.tex && (!same || w != img.width || h != img.height)) {
        SDL_DestroyTexture(e.tex);
        e.tex = nullptr;
    }
    if (!e.tex) {
        e.tex =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (!e.tex) {
            Log::warn("render: cannot create a ", img.width, "x", img.height, " texture: ", SDL_GetError());
            textures_.erase(t.get());
            return nullptr;
        }
    }
    SDL_UpdateTexture(e.tex, nullptr, img.rgba.data(), img.width * 4);
    e.owner = t;
    e.version = t->version();
    return e.tex;
}

void RenderSystem::sweepTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// A screen-aligned, unturned textured quad whose texture is cut along
// whole pixels goes as one copy of that cut. As two triangles, SDL's
// software renderer maps each half of a large picture a little differently
// and a seam shows along the diagonal once the view is scaled.
bool copyAlignedQuad(SDL_Renderer* sdl, SDL_Texture* tex, const Texture& t, const std::vector<SDL_Vertex>& q) {
    constexpr float kPx = 0.05f, kUv = 1e-4f;
    float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : q) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    float uLeft = -1, uRight = -1, vTop = -1, vBottom = -1;
    for (const SDL_Vertex& v : q) {
        const bool left = std::fabs(v.position.x - x0) <= kPx, right = std::fabs(v.position.x - x1) <= kPx;
        const bool top = std::fabs(v.position.y - y0) <= kPx, bottom = std::fabs(v.position.y - y1) <= kPx;
        if (left == right || top == bottom) return false;
        if (std::memcmp(&v.color, &q[0].color, sizeof v.color) != 0) return false;
        float& u = left ? uLeft : uRight;
        float& w = top ? vTop : vBottom;
        if ((u >= 0 && std::fabs(u - v.tex_coord.x) > kUv) || (w >= 0 && std::fabs(w - v.tex_coord.y) > kUv))
            return false;
        u = v.tex_coord.x;
        w = v.tex_coord.y;
    }
    for (float c : {uLeft, uRight, vTop, vBottom})
        if (c < -kUv || c > 1 + kUv) return false;
    auto pixel = [](float c, int size, int& out) {
        const float p = c * static_cast<float>(size);
        out = static_cast<int>(std::lround(p));
        return std::fabs(p - static_cast<float>(out)) < 0.01f;
    };
    int sx0, sx1, sy0, sy1;
    if (!pixel(std::min(uLeft, uRight), t.width(), sx0) || !pixel(std::max(uLeft, uRight), t.width(), sx1) ||
        !pixel(std::min(vTop, vBottom), t.height(), sy0) || !pixel(std::max(vTop, vBottom), t.height(), sy1))
        return false;
    // SDL cannot stretch a single source pixel smoothly; such quads stay
    // triangles (one colour has no seam to show).
    if (sx1 - sx0 < 2 || sy1 - sy0 < 2) return false;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    const int flip = (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
    const SDL_Color c = q[0].color;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(sdl, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

}  // namespace

void RenderContext::triangles(const Material& m, const std::vector<DrawVertex>& verts,
                              const std::vector<int>& indices) {
    if (verts.empty() || indices.size() < 3) return;
    SDL_Texture* tex = nullptr;
    if (m.mainTexture) {
        tex = sys_->gpuTexture(m.mainTexture);
        if (!tex) return;
        SDL_SetTextureScaleMode(tex, m.mainTexture->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(tex, m.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(sys_->sdl_, m.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    Color tint = m.tint();
    std::vector<SDL_Vertex> out(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const DrawVertex& v = verts[i];
        Vec2 p = camera_->worldToWindow(v.pos);
        out[i].position = {p.x, p.y};
        out[i].color = {channel(v.color.r * tint.r), channel(v.color.g * tint.g), channel(v.color.b * tint.b),
                        channel(v.color.a * tint.a)};
        // Material UVs run up from the bottom; SDL's run down from the top.
        float u = m.textureOffset.x + v.uv.x * m.textureScale.x;
        float w = m.textureOffset.y + v.uv.y * m.textureScale.y;
        out[i].tex_coord = {u, 1.f - w};
    }
    std::vector<int> idx;
    idx.reserve(indices.size());
    int n = static_cast<int>(verts.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        idx.insert(idx.end(), {a, b, c});
    }
    if (idx.empty()) return;
    // SDL's software renderer draws a screen-aligned textured quad as one
    // copy and loses a quarter turn of its texture on the way (a sprite
    // turned by 90 or 270 degrees shows squeezed). Such a quad goes as four
    // triangles around its centre, which is not taken for a rectangle.
    if (tex && n == 4 && idx.size() == 6) {
        const float dx = out[1].position.x - out[0].position.x, dy = out[1].position.y - out[0].position.y;
        const float du = out[1].tex_coord.x - out[0].tex_coord.x, dv = out[1].tex_coord.y - out[0].tex_coord.y;
        const bool alongY = std::fabs(dx) < 1e-3f && std::fabs(dy) > 1e-3f;
        const bool alongX = std::fabs(dy) < 1e-3f && std::fabs(dx) > 1e-3f;
        if ((alongY && std::fabs(du) > 1e-6f) || (alongX && std::fabs(dv) > 1e-6f)) {
            SDL_Vertex c{};
            for (int i = 0; i < 4; ++i) {
                c.position.x += out[static_cast<size_t>(i)].position.x / 4;
                c.position.y += out[static_cast<size_t>(i)].position.y / 4;
                c.tex_coord.x += out[static_cast<size_t>(i)].tex_coord.x / 4;
                c.tex_coord.y += out[static_cast<size_t>(i)].tex_coord.y / 4;
            }
            c.color = out[0].color;
            out.push_back(c);
            const int fan[] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
            SDL_RenderGeometry(sys_->sdl_, tex, out.data(), 5, fan, 12);
            return;
        }
    }
    if (tex && n == 4 && idx.size() == 6 && copyAlignedQuad(sys_->sdl_, tex, *m.mainTexture, out)) return;
    SDL_RenderGeometry(sys_->sdl_, tex, out.data(), n, idx.data(), static_cast<int>(idx.size()));
}

void RenderSystem::render(Scene& scene, const Camera& cam) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    Camera::Viewport vp = cam.viewport();
    Clip view{vp.x, vp.y, vp.x + vp.w, vp.y + vp.h};
    Color bg = cam.backgroundColor;
    SDL_SetRenderDrawColor(sdl_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
    SDL_FRect bgRect{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderFillRectF(sdl_, &bgRect);

    RenderContext ctx(*this, cam);
    SDL_Rect current{-1, -1, -1, -1};
    auto setClip = [&](const Clip& c) {
        SDL_Rect r = c.rect();
        if (r.x != current.x || r.y != current.y || r.w != current.w || r.h != current.h) {
            SDL_RenderSetClipRect(sdl_, &r);
            current = r;
        }
    };
    drawn_ = 0;
    for (Renderer* r : drawList(scene)) {
        Clip c = clipFor(*r, cam, view);
        if (c.empty()) continue;
        setClip(c);
        r->draw(ctx);
        ++drawn_;
    }

    setClip(view);
    Material plain;
    for (const Debug::Line& l : Debug::lines()) {
        if (l.width <= 0) {
            Vec2 a = cam.worldToWindow(l.a), b = cam.worldToWindow(l.b);
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl_, channel(l.color.r), channel(l.color.g), channel(l.color.b),
                                   channel(l.color.a));
            SDL_RenderDrawLineF(sdl_, a.x, a.y, b.x, b.y);
            continue;
        }
        float dx = l.b.x - l.a.x, dy = l.b.y - l.a.y, len = std::hypot(dx, dy);
        if (len <= 0) continue;
        float nx = -dy / len * l.width / 2, ny = dx / len * l.width / 2;
        std::vector<DrawVertex> v{{{l.a.x + nx, l.a.y + ny, 0}, l.color, {}},
                                  {{l.a.x - nx, l.a.y - ny, 0}, l.color, {}},
                                  {{l.b.x - nx, l.b.y - ny, 0}, l.color, {}},
                                  {{l.b.x + nx, l.b.y + ny, 0}, l.color, {}}};
        ctx.triangles(plain, v, {0, 1, 2, 0, 2, 3});
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (++frames_ % 300 == 0) sweepTextures();
}

Image RenderSystem::readPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    Image img(w, h);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
        Log::warn("render: cannot read pixels: ", SDL_GetError());
        return {};
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace engine
