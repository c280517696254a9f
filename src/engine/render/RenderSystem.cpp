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

// Clamping comes first because tints and vertex colours may leave 0..1, and a Uint8 would wrap.
// 0.5 becomes 127.5 and rounds to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct Clip {
    float x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Clip intersect(const Clip& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // The edges are rounded, not the size, so two clips that share an edge still meet without a
    // gap. 10.4 to 20.6 gives left 10 and width 21 - 10 = 11.
    SDL_Rect rect() const {
        int l = static_cast<int>(std::lround(x0)), t = static_cast<int>(std::lround(y0));
        return {l, t, static_cast<int>(std::lround(x1)) - l, static_cast<int>(std::lround(y1)) - t};
    }
};

// Takes the bounding box of the mask's four corners in window pixels, so a turned mask clips to
// the upright box around it. The mask must have a node; both callers check that first.
Clip maskRect(const RectMask& m, const Camera& cam) {
    const Node& n = *m.node();
    // Starts inside out, so the first corner replaces all four edges.
    Clip c{1e30f, 1e30f, -1e30f, -1e30f};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            Vec2 p = cam.worldToWindow(
                n.localToWorld({m.offset.x + sx * m.size.x, m.offset.y + sy * m.size.y, 0}));
            c = {std::min(c.x0, p.x), std::min(c.y0, p.y), std::max(c.x1, p.x), std::max(c.y1, p.y)};
        }
    return c;
}

// Compares window pixels, where a thousandth of a pixel is rounding noise.
bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Nearest integer to v when v is within rounding noise of one.
bool whole(float v, int& out) {
    // 2.0004 gives 2, while 2.01 is refused and leaves `out` as it was.
    float r = std::round(v);
    if (std::fabs(v - r) > 1e-3f) return false;
    out = static_cast<int>(r);
    return true;
}

// The first pixel whose centre lies at or past `edge`, as the triangle
// fill decides coverage.
float pixelEdge(float edge) { return std::ceil(edge - 0.5f); }

// One colour everywhere (a veil, a plain panel): kept in `rgba`.
bool uniformPixels(const Image& img, unsigned char (&rgba)[4]) {
    if (img.rgba.size() < 4) return false;
    std::memcpy(rgba, img.rgba.data(), 4);
    for (size_t i = 4; i < img.rgba.size(); i += 4)
        if (std::memcmp(&img.rgba[i], rgba, 4) != 0) return false;
    return true;
}

// Under a mask, a flat cover is cut to the mask's rectangle.
bool masked(const Renderer& r) {
    for (const Node* n = r.node(); n; n = n->parent())
        if (const RectMask* m = n->getComponent<RectMask>(); m && m->enabled()) return true;
    return false;
}

// Sets only what differs from what the texture has.
template <class State>
void applyState(SDL_Texture* t, State& s, SDL_ScaleMode scale, SDL_BlendMode blend, Uint8 r, Uint8 g, Uint8 b,
                Uint8 a) {
    if (s.scaleMode != static_cast<int>(scale)) {
        SDL_SetTextureScaleMode(t, scale);
        s.scaleMode = static_cast<int>(scale);
    }
    if (s.blendMode != static_cast<int>(blend)) {
        SDL_SetTextureBlendMode(t, blend);
        s.blendMode = static_cast<int>(blend);
    }
    const unsigned mod = (unsigned{r} << 24) | (unsigned{g} << 16) | (unsigned{b} << 8) | a;
    if (!s.modSet || s.mod != mod) {
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        s.mod = mod;
        s.modSet = true;
    }
}

// Whether a kept weak pointer still names this very texture, without the
// reference count traffic of lock() (asked for every copy drawn).
bool sameOwner(const std::weak_ptr<Texture>& kept, const std::shared_ptr<Texture>& t) {
    return !kept.expired() && !kept.owner_before(t) && !t.owner_before(kept);
}

// Copies of a quarter of a megabyte and up: a window's panel, a backdrop.
constexpr long long kLargeCopy = 256 * 1024;

// Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. This reads the
// picture up to its first see-through pixel, so gpuTexture() keeps the answer until the version
// changes.
bool opaquePixels(const Image& img) {
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        if (img.rgba[i] != 255) return false;
    return true;
}

}  // namespace

// Without a renderer, or when SDL cannot describe it, the software-only paths stay off.
RenderSystem::RenderSystem(SDL_Renderer* r) : sdl_(r) {
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The SDL renderer is not owned here and must outlive this object: destroying it also frees its
// textures, which must not be destroyed a second time.
RenderSystem::~RenderSystem() {
    for (auto& [k, e] : textures_)
        if (e.tex) SDL_DestroyTexture(e.tex);
    for (auto& [k, e] : scaled_)
        if (e.tex) SDL_DestroyTexture(e.tex);
}

// Multiplying before each xor makes the order count, so a 20x10 target and a 10x20 one mix
// differently. Whatever is hashed here must also take part in operator==, or equal keys could land
// in different buckets.
size_t RenderSystem::ScaledKeyHash::operator()(const ScaledKey& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

size_t RenderSystem::scaledCopies() const {
    size_t n = 0;
    // An entry without a texture is a size still waiting to hold for a second frame, or one whose
    // copy could not be made.
    for (auto& [k, e] : scaled_) n += e.tex ? 1 : 0;
    return n;
}

namespace {

void collectDrawn(const std::vector<Renderer*>& all, std::vector<std::pair<DrawKey, Renderer*>>& keyed) {
    keyed.clear();
    for (Renderer* r : all)
        if (r->node() && r->isActiveAndEnabled() && !r->destroyPending()) keyed.emplace_back(r->drawKey(), r);
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return drawnBefore(a.first, b.first); });
}

}  // namespace

void RenderSystem::collectDrawn(const Scene& scene) {
    // The scene's renderers and masks are looked for again only when its
    // components changed: the type test per component is most of a walk.
    if (&scene != listed_ || scene.componentsVersion() != listedVersion_) {
        listed_ = &scene;
        listedVersion_ = scene.componentsVersion();
        renderers_ = scene.findObjectsOfType<Renderer>();
        masks_ = scene.findObjectsOfType<RectMask>();
    }
    engine::collectDrawn(renderers_, keyedScratch_);
}

std::vector<Renderer*> RenderSystem::drawList(const Scene& scene) {
    std::vector<std::pair<DrawKey, Renderer*>> keyed;
    engine::collectDrawn(scene.findObjectsOfType<Renderer>(), keyed);
    std::vector<Renderer*> out;
    out.reserve(keyed.size());
    for (auto& [k, r] : keyed) out.push_back(r);
    return out;
}

RenderSystem::CachedTexture* RenderSystem::gpuTexture(const std::shared_ptr<Texture>& t, bool upload) {
    if (!t || t->width() <= 0 || t->height() <= 0) return nullptr;
    auto& e = textures_[t.get()];
    bool same = sameOwner(e.owner, t);
    if (!e.known || !same || e.version != t->version()) {
        int w = 0, h = 0;
        if (e.tex) SDL_QueryTexture(e.tex, nullptr, nullptr, &w, &h);
        if (e.tex && (!same || w != t->width() || h != t->height())) {
            SDL_DestroyTexture(e.tex);
            e.tex = nullptr;
        }
        e.owner = t;
        e.version = t->version();
        e.opaque = opaquePixels(t->image());
        e.uniform = uniformPixels(t->image(), e.colour);
        e.known = true;
        e.uploaded = false;
    }
    if (!upload) return &e;
    e.lastFrame = frames_;
    e.lastUsed = frameTime_;
    if (e.uploaded) return &e;
    readForCopies_.push_back(t);
    if (!t->resident()) makeRoom();
    const Image& img = t->image();
    if (!e.tex) {
        e.state = {};
        e.tex =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (!e.tex) {
            Log::warn("render: cannot create a ", img.width, "x", img.height, " texture: ", SDL_GetError());
            textures_.erase(t.get());
            return nullptr;
        }
    }
    SDL_UpdateTexture(e.tex, nullptr, img.rgba.data(), img.width * 4);
    e.uploaded = true;
    return &e;
}

RenderSystem::ScaledCopy* RenderSystem::scaledTexture(const std::shared_ptr<Texture>& t, const ScaledKey& key) {
    auto& e = scaled_[key];
    bool same = sameOwner(e.owner, t) && e.version == t->version();
    if (e.lastFrame != frames_) {
        e.streak = e.lastFrame + 1 == frames_ ? e.streak + 1 : 1;
        e.lastFrame = frames_;
    }
    e.lastUsed = frameTime_;
    if (e.tex && same) return &e;
    if (e.tex) {
        SDL_DestroyTexture(e.tex);
        e.tex = nullptr;
    }
    e.state = {};
    // The sizes a texture is drawn at in the first frame it is scaled get
    // their copies at once, so that frame is already the settled picture.
    // Later sizes seen in one frame only are likely a tween passing
    // through; resample once they hold.
    auto owner = textures_.find(t.get());
    if (owner != textures_.end() && owner->second.firstScaled == 0) owner->second.firstScaled = frames_;
    bool first = owner != textures_.end() && owner->second.firstScaled == frames_;
    if (!first && e.streak < 2) return nullptr;
    readForCopies_.push_back(t);
    const bool readBack = !t->resident();
    if (readBack) makeRoom();
    Image img = scaleArea(t->image(), key.sx, key.sy, key.sw, key.sh, key.dw, key.dh);
    // A picture read back for this copy goes again at once: a new page
    // reads all of its pictures in its first frame, and they are not all
    // kept at once beside their copies. One read again in the same frame
    // (another cell or size) or in the frame before (a size tweening) stays
    // until a frame does not read it.
    auto listed = [&t](const std::vector<std::weak_ptr<Texture>>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&t](const std::weak_ptr<Texture>& w) { return !w.owner_before(t) && !t.owner_before(w); });
    };
    if (readBack && !listed(readBefore_) &&
        std::find(releasedNow_.begin(), releasedNow_.end(), t.get()) == releasedNow_.end()) {
        releasedNow_.push_back(t.get());
        t->release();
    }
    if (img.empty()) return nullptr;
    e.tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!e.tex) return nullptr;
    SDL_UpdateTexture(e.tex, nullptr, img.rgba.data(), img.width * 4);
    e.owner = t;
    e.version = t->version();
    // A window growing in or out leaves a size behind every few frames: a
    // new size of a large cell drops its other sizes that this frame did
    // not draw. Small cells (a glyph shown at many sizes by many labels)
    // keep theirs.
    const bool large = static_cast<long long>(key.dw) * key.dh * 4 >= kLargeCopy;
    for (auto it = scaled_.begin(); large && it != scaled_.end();) {
        const ScaledKey& k = it->first;
        if (it->second.lastFrame != frames_ && k.texture == key.texture && k.sx == key.sx && k.sy == key.sy &&
            k.sw == key.sw && k.sh == key.sh) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    return &e;
}

// Frees SDL textures whose owner has gone. A picture still owned keeps its full copy however long
// it goes undrawn.
void RenderSystem::sweepTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Copies not drawn for a while go: a window size left behind, a size a
    // sprite no longer has.
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        // In frame 300 a copy last asked for in frame 180 stays, one from 179 goes. Entries that
        // never got a copy have no owner, so they count as expired and go too.
        if (it->second.owner.expired() || frames_ - it->second.lastFrame > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t RenderSystem::releaseUnused(std::chrono::milliseconds idle) {
    const auto now = std::chrono::steady_clock::now();
    return dropCopies(
        [&](const Texture*, unsigned lastFrame, std::chrono::steady_clock::time_point lastUsed) {
            return lastFrame < lastWhole_ && now - lastUsed >= idle;
        },
        false);
}

void RenderSystem::makeRoom() {
    // A picture read back to be drawn: something new is coming in, most
    // often a whole page. The copies of pictures that no renderer of this
    // frame shows go first, so the old page's copies and the new page's
    // pictures are not all held at once (shown again, they are made again,
    // as at a first showing).
    if (roomMade_ == frames_) return;
    roomMade_ = frames_;
    std::vector<const Texture*> shown;
    for (const auto& [key, r] : keyedScratch_)
        for (const auto& m : r->materials())
            if (m && m->mainTexture) shown.push_back(m->mainTexture.get());
    std::sort(shown.begin(), shown.end());
    dropCopies(
        [&](const Texture* t, unsigned lastFrame, std::chrono::steady_clock::time_point) {
            return lastFrame != frames_ && !std::binary_search(shown.begin(), shown.end(), t);
        },
        true);
}

size_t RenderSystem::dropCopies(
    const std::function<bool(const Texture*, unsigned, std::chrono::steady_clock::time_point)>& unused,
    bool midFrame) {
    auto bytes = [](SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    };
    size_t freed = 0;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        // Mid-frame, what this frame asked for stays (the copy being made
        // has no owner yet).
        const bool asked = midFrame && it->second.lastFrame == frames_;
        if (!asked && (it->second.owner.expired() ||
                       unused(it->first.texture, it->second.lastFrame, it->second.lastUsed))) {
            if (it->second.tex) {
                freed += bytes(it->second.tex);
                SDL_DestroyTexture(it->second.tex);
            }
            // Shown again later (a page visited again), it gets its copies
            // in its first frame, as at first, rather than a full-size copy.
            if (auto owner = textures_.find(it->first.texture); owner != textures_.end())
                owner->second.firstScaled = 0;
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        CachedTexture& e = it->second;
        // Mid-frame, the entries stay: the frame holds pointers to them.
        if (e.owner.expired() && !midFrame) {
            if (e.tex) {
                freed += bytes(e.tex);
                SDL_DestroyTexture(e.tex);
            }
            it = textures_.erase(it);
            continue;
        }
        // What is known of the pixels stays; the copy is made again when
        // the picture is drawn from itself again.
        if (e.tex && !(midFrame && e.lastFrame == frames_) && unused(it->first, e.lastFrame, e.lastUsed)) {
            freed += bytes(e.tex);
            SDL_DestroyTexture(e.tex);
            e.tex = nullptr;
            e.uploaded = false;
        }
        ++it;
    }
    return freed;
}

void RenderContext::triangles(const Material& m, const std::vector<DrawVertex>& verts,
                              const std::vector<int>& indices) {
    triangles(m, verts.data(), static_cast<int>(verts.size()), indices.data(), static_cast<int>(indices.size()));
}

void RenderContext::triangles(const Material& m, const DrawVertex* verts, int n, const int* indices,
                              int indexCount) {
    if (n <= 0 || indexCount < 3) return;
    if (recording) {
        for (int i = 0; i < n; ++i) {
            Vec2 p = camera_->worldToWindow(verts[i].pos);
            cover(p.x, p.y);
        }
        ++shapes;
        fill = 0;
        if (measuring) return;
    }
    SDL_Texture* tex = nullptr;
    if (m.mainTexture) {
        RenderSystem::CachedTexture* e = sys_->gpuTexture(m.mainTexture);
        if (!e) return;
        tex = e->tex;
        // The tint travels in the vertex colours; the quad path may have
        // left a modulation on the shared texture.
        applyState(tex, e->state, m.mainTexture->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest,
                   m.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, 255, 255, 255, 255);
    } else {
        SDL_SetRenderDrawBlendMode(sys_->sdl_, m.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    Color tint = m.tint();
    std::vector<SDL_Vertex>& out = sys_->vertexScratch_;
    out.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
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
    std::vector<int>& idx = sys_->indexScratch_;
    idx.clear();
    for (int i = 0; i + 2 < indexCount; i += 3) {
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
    SDL_RenderGeometry(sys_->sdl_, tex, out.data(), n, idx.data(), static_cast<int>(idx.size()));
}

bool RenderContext::opaque(const Material& m) {
    // Errs on the side of false: a tint alpha just under 1 counts as see-through although it may
    // round to 255.
    if (m.additive || m.tint().a < 1.f) return false;
    if (!m.mainTexture) return true;
    // Asks for the pixel facts alone, so the check makes no SDL texture. The whole picture has to
    // be opaque, even when the material shows just one cell of it.
    RenderSystem::CachedTexture* tex = sys_->gpuTexture(m.mainTexture, false);
    return tex && tex->opaque;
}

bool RenderContext::coversView(const Vec3 (&corners)[4]) const {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = camera_->worldToWindow(corners[i]);
    return coversView(p);
}

bool RenderContext::coversView(const Vec2 (&p)[4]) const {
    if (!(near(p[0].y, p[1].y) && near(p[2].y, p[3].y) && near(p[0].x, p[3].x) && near(p[1].x, p[2].x)))
        return false;
    // Whole pixels as the software path fills them; on other renderers the
    // edges must lie on or outside the viewport's.
    float left = std::min(p[0].x, p[1].x), right = std::max(p[0].x, p[1].x);
    float top = std::min(p[0].y, p[3].y), bottom = std::max(p[0].y, p[3].y);
    if (sys_->software_) {
        left = pixelEdge(left);
        top = pixelEdge(top);
        right = pixelEdge(right);
        bottom = pixelEdge(bottom);
    }
    Camera::Viewport vp = camera_->viewport();
    return left <= vp.x && top <= vp.y && right >= vp.x + vp.w && bottom >= vp.y + vp.h;
}

void RenderContext::quad(const Material& m, const Vec3 (&corners)[4], bool flipX, bool flipY) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = camera_->worldToWindow(corners[i]);
    Color tint = m.tint();
    if (recording) {
        for (const Vec2& q : p) cover(q.x, q.y);
        fill = 0;
        if (++shapes == 1 && m.mainTexture && coversView(p)) {
            RenderSystem::CachedTexture* e = sys_->gpuTexture(m.mainTexture, false);
            if (e && e->uniform) {
                DrawDigest d;
                d.add(e->colour);
                d.add(tint);
                d.add(m.additive);
                fill = d.value() | 1;
            }
        }
        if (measuring) return;
    }
    // Axis-aligned on the window: bottom and top edges horizontal, sides
    // vertical. Mirrored placements become flips.
    bool aligned = sys_->rectanglePath && near(p[0].y, p[1].y) && near(p[2].y, p[3].y) && near(p[0].x, p[3].x) && near(p[1].x, p[2].x);
    SDL_Rect src{0, 0, 0, 0};
    const bool flipX0 = flipX, flipY0 = flipY;
    RenderSystem::CachedTexture* tex = nullptr;
    if (aligned && m.mainTexture) {
        tex = sys_->gpuTexture(m.mainTexture, !sys_->software_);
        if (!tex) return;
        // The cell in texture pixels, top-left origin; only whole pixels
        // can go through the rectangle copy.
        float w = static_cast<float>(m.mainTexture->width()), h = static_cast<float>(m.mainTexture->height());
        float u0 = m.textureOffset.x * w, u1 = (m.textureOffset.x + m.textureScale.x) * w;
        float t0 = (1.f - m.textureOffset.y - m.textureScale.y) * h, t1 = (1.f - m.textureOffset.y) * h;
        if (u1 < u0) {
            std::swap(u0, u1);
            flipX = !flipX;
        }
        if (t1 < t0) {
            std::swap(t0, t1);
            flipY = !flipY;
        }
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        aligned = whole(u0, x0) && whole(u1, x1) && whole(t0, y0) && whole(t1, y1) && x0 >= 0 && y0 >= 0 &&
                  x1 <= m.mainTexture->width() && y1 <= m.mainTexture->height() && x1 > x0 && y1 > y0;
        src = {x0, y0, x1 - x0, y1 - y0};
    }
    if (aligned && tex && tex->uniform) {
        // A stretched picture of one colour is a fill: SDL's software
        // stretch would resample and blend every pixel of it, and a veil
        // over the whole window is the largest thing a window draws.
        const Uint8* c = tex->colour;
        tint = Color{tint.r * c[0] / 255.f, tint.g * c[1] / 255.f, tint.b * c[2] / 255.f, tint.a * c[3] / 255.f};
        tex = nullptr;
    }
    auto asTriangles = [&] {
        float u0 = flipX0 ? 1.f : 0.f, v0 = flipY0 ? 1.f : 0.f;
        const Color white = Color::white();
        const DrawVertex v[4] = {{corners[0], white, {u0, v0}},
                                 {corners[1], white, {1 - u0, v0}},
                                 {corners[2], white, {1 - u0, 1 - v0}},
                                 {corners[3], white, {u0, 1 - v0}}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        triangles(m, v, 4, idx, 6);
    };
    if (!aligned) return asTriangles();
    if (p[1].x < p[0].x) flipX = !flipX;
    // Window y runs down: the cell's bottom edge (corner 0) normally lies
    // below its top edge (corner 3).
    if (p[0].y < p[3].y) flipY = !flipY;
    float left = std::min(p[0].x, p[1].x), right = std::max(p[0].x, p[1].x);
    float top = std::min(p[0].y, p[3].y), bottom = std::max(p[0].y, p[3].y);
    SDL_FRect dst{left, top, right - left, bottom - top};
    if (sys_->software_) {
        // Whole pixels, covering what the triangle fill would cover.
        dst.x = pixelEdge(left);
        dst.y = pixelEdge(top);
        dst.w = pixelEdge(right) - dst.x;
        dst.h = pixelEdge(bottom) - dst.y;
    }
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_BlendMode blend = m.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    Uint8 alpha = channel(tint.a);
    if (!tex) {
        SDL_SetRenderDrawBlendMode(sys_->sdl_, blend);
        SDL_SetRenderDrawColor(sys_->sdl_, channel(tint.r), channel(tint.g), channel(tint.b), alpha);
        SDL_RenderFillRectF(sys_->sdl_, &dst);
        return;
    }
    // Opaque pixels drawn at full strength need no blending.
    if (!m.additive && tex->opaque && alpha == 255) blend = SDL_BLENDMODE_NONE;
    SDL_Texture* drawn = nullptr;
    RenderSystem::TextureState* state = nullptr;
    SDL_Rect* from = &src;
    int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
    if (sys_->software_ && m.mainTexture->smooth && (dw != src.w || dh != src.h)) {
        RenderSystem::ScaledKey key{m.mainTexture.get(), src.x, src.y, src.w, src.h, dw, dh};
        RenderSystem::ScaledCopy* scaled = sys_->scaledTexture(m.mainTexture, key);
        if (scaled && scaled->tex) {
            drawn = scaled->tex;
            state = &scaled->state;
            from = nullptr;
        }
    }
    if (!drawn) {
        // Drawn from the picture itself: it needs its renderer copy now.
        tex = sys_->gpuTexture(m.mainTexture);
        if (!tex) return;
        drawn = tex->tex;
        state = &tex->state;
    }
    // SDL's software stretch loses the cell when the clip cuts into a
    // stretched copy; triangles clip exactly.
    const auto& clip = sys_->clip_;
    if (sys_->software_ && from && (dw != src.w || dh != src.h) &&
        (dst.x < clip.x || dst.y < clip.y || dst.x + dst.w > clip.x + clip.w || dst.y + dst.h > clip.y + clip.h))
        return asTriangles();
    applyState(drawn, *state, m.mainTexture->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest, blend,
               channel(tint.r), channel(tint.g), channel(tint.b), alpha);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(sys_->sdl_, drawn, from, &dst);
    else
        SDL_RenderCopyExF(sys_->sdl_, drawn, from, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

unsigned long long RenderSystem::frameDigest(const Scene& scene, const Camera& cam) {
    DrawDigest d;
    d.add(cam.screenWidth());
    d.add(cam.screenHeight());
    d.add(cam.orthographicSize);
    d.add(cam.aspect);
    d.add(cam.position);
    d.add(cam.backgroundColor);
    // Each renderer's own digest is kept for a partial redraw of this frame.
    digestRenderers(scene);
    for (unsigned long long own : digestScratch_) d.add(own);
    for (RectMask* m : masks_)
        if (m->node() && m->enabled()) {
            Clip c = maskRect(*m, cam);
            d.add(c);
        }
    for (const Debug::Line& l : Debug::lines()) d.add(l);
    return d.value();
}

void RenderSystem::digestRenderers(const Scene& scene) {
    collectDrawn(scene);
    digestScratch_.resize(keyedScratch_.size());
    for (size_t i = 0; i < keyedScratch_.size(); ++i) {
        DrawDigest own;
        keyedScratch_[i].second->digest(own);
        digestScratch_[i] = own.value();
    }
    listReady_ = true;
}

unsigned long long RenderSystem::headDigest(const Camera& cam) const {
    DrawDigest d;
    d.add(cam.screenWidth());
    d.add(cam.screenHeight());
    d.add(cam.orthographicSize);
    d.add(cam.aspect);
    d.add(cam.position);
    d.add(cam.backgroundColor);
    for (RectMask* m : masks_)
        if (m->node() && m->enabled()) d.add(maskRect(*m, cam));
    d.add(Debug::lines().size());
    return d.value();
}

void RenderSystem::render(Scene& scene, const Camera& cam, bool digested) {
    listReady_ = listReady_ && digested;
    draw(scene, cam, nullptr);
}

bool RenderSystem::renderChanges(Scene& scene, const Camera& cam, std::vector<SDL_Rect>& dirty) {
    dirty.clear();
    // The list and digests the frame's digest just took, else fresh ones.
    if (!listReady_) digestRenderers(scene);
    // The whole frame, from the list and digests already taken.
    auto whole = [&] {
        draw(scene, cam, nullptr);
        return false;
    };
    if (!software_ || shown_.empty() || !Debug::lines().empty() || headDigest(cam) != shownHead_) return whole();
    // Nearly every renderer changed (the board dealt, shuffled or slid):
    // the whole frame, without measuring each first.
    if (shown_.size() == keyedScratch_.size()) {
        size_t changed = 0;
        for (size_t i = 0; i < shown_.size(); ++i) changed += digestScratch_[i] != shown_[i].digest;
        if (changed * 4 > shown_.size() * 3) return whole();
    }
    // Where the changed renderers were and are now: rectangles that meet
    // are joined, so those left lie apart.
    RenderContext ctx(*this, cam);
    Camera::Viewport vp = cam.viewport();
    const Clip view{vp.x, vp.y, vp.x + vp.w, vp.y + vp.h};
    std::vector<Clip> areas;
    auto grow = [&](const Shown& s) {
        if (!(s.x1 > s.x0 && s.y1 > s.y0)) return;
        // Whole pixels, with one to spare for smoothing at the edges.
        Clip a = Clip{std::floor(s.x0) - 1, std::floor(s.y0) - 1, std::ceil(s.x1) + 1, std::ceil(s.y1) + 1}
                     .intersect(view);
        if (a.empty()) return;
        for (size_t j = 0; j < areas.size();) {
            if (!a.intersect(areas[j]).empty()) {
                a = {std::min(a.x0, areas[j].x0), std::min(a.y0, areas[j].y0), std::max(a.x1, areas[j].x1),
                     std::max(a.y1, areas[j].y1)};
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                j = 0;
            } else {
                ++j;
            }
        }
        areas.push_back(a);
    };
    // Renderers that came or went (a score's digits shown in turn) count as
    // changed where they are or were. One that changed its place in the
    // drawing order changed its draw key, which is in its digest.
    fresh_.assign(keyedScratch_.size(), 0);
    bool relisted = shown_.size() != keyedScratch_.size();
    for (size_t i = 0; !relisted && i < shown_.size(); ++i) relisted = shown_[i].renderer != keyedScratch_[i].second;
    if (relisted) {
        std::unordered_map<const Renderer*, size_t> was;
        for (size_t i = 0; i < shown_.size(); ++i) was.emplace(shown_[i].renderer, i);
        std::vector<Shown> now(keyedScratch_.size());
        std::vector<char> kept(shown_.size(), 0);
        for (size_t i = 0; i < keyedScratch_.size(); ++i) {
            auto it = was.find(keyedScratch_[i].second);
            if (it == was.end()) {
                now[i].renderer = keyedScratch_[i].second;
                fresh_[i] = 1;
            } else {
                now[i] = shown_[it->second];
                kept[it->second] = 1;
            }
        }
        for (size_t j = 0; j < shown_.size(); ++j)
            if (!kept[j]) grow(shown_[j]);
        shown_ = std::move(now);
    }
    for (size_t i = 0; i < shown_.size(); ++i) {
        Shown& s = shown_[i];
        if (digestScratch_[i] == s.digest && !fresh_[i]) continue;
        s.digest = digestScratch_[i];
        const Shown before = s;
        ctx.recording = ctx.measuring = true;
        ctx.bx0 = ctx.by0 = 1e30f;
        ctx.bx1 = ctx.by1 = -1e30f;
        ctx.shapes = 0;
        s.renderer->draw(ctx);
        s.x0 = ctx.bx0, s.y0 = ctx.by0, s.x1 = ctx.bx1, s.y1 = ctx.by1;
        s.fill = ctx.fill;
        // A veil still over the whole view in its colour shows the same
        // pixels however its window grows: only the window is redrawn.
        if (s.fill != 0 && s.fill == before.fill && !masked(*s.renderer)) continue;
        grow(before);
        grow(s);
    }
    if (areas.empty()) return true;
    // Past half the view one whole frame costs about as much.
    float changed = 0;
    for (const Clip& a : areas) changed += (a.x1 - a.x0) * (a.y1 - a.y0);
    if (changed > 0.5f * vp.w * vp.h) return whole();
    for (const Clip& a : areas) dirty.push_back(a.rect());
    draw(scene, cam, &dirty);
    return true;
}

void RenderSystem::draw(Scene& scene, const Camera& cam, const std::vector<SDL_Rect>* limits) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    Camera::Viewport vp = cam.viewport();
    const Clip fullView{vp.x, vp.y, vp.x + vp.w, vp.y + vp.h};
    Color bg = cam.backgroundColor;

    RenderContext ctx(*this, cam);
    ctx.recording = software_;
    SDL_Rect current{-1, -1, -1, -1};
    auto setClip = [&](const Clip& c) {
        SDL_Rect r = c.rect();
        if (r.x != current.x || r.y != current.y || r.w != current.w || r.h != current.h) {
            SDL_RenderSetClipRect(sdl_, &r);
            current = r;
            clip_ = {r.x, r.y, r.w, r.h};
        }
    };
    // Masks are gathered once a frame; a renderer then walks its ancestors
    // against this short list.
    struct MaskClip {
        const Node* node;
        Clip clip;
    };
    const bool digested = listReady_;
    if (!listReady_) collectDrawn(scene);
    listReady_ = false;
    std::vector<MaskClip> masks;
    for (RectMask* m : masks_)
        if (m->node() && m->enabled()) masks.push_back({m->node(), maskRect(*m, cam)});
    auto clipFor = [&](const Renderer& r, const Clip& view) {
        Clip c = view;
        if (masks.empty()) return c;
        for (const Node* n = r.node(); n; n = n->parent())
            for (const MaskClip& m : masks)
                if (m.node == n) c = c.intersect(m.clip);
        return c;
    };
    ++frames_;
    if (!limits) lastWhole_ = frames_;
    releasedNow_.clear();
    frameTime_ = std::chrono::steady_clock::now();
    drawn_ = 0;
    if (!limits) {
        // What a partial redraw of the next frame compares against; the
        // digests the frame's digest took are reused.
        shownHead_ = headDigest(cam);
        shown_.assign(keyedScratch_.size(), Shown{});
        for (size_t i = 0; i < keyedScratch_.size(); ++i) {
            shown_[i].renderer = keyedScratch_[i].second;
            if (digested) {
                shown_[i].digest = digestScratch_[i];
            } else {
                DrawDigest d;
                keyedScratch_[i].second->digest(d);
                shown_[i].digest = d.value();
            }
        }
    }
    // Drawing starts at the topmost renderer that paints the whole viewport
    // opaquely and unmasked: nothing under it would show.
    size_t from = keyedScratch_.size();
    while (from > 0) {
        Renderer* r = keyedScratch_[from - 1].second;
        if (r->coversView(ctx)) {
            Clip c = clipFor(*r, fullView);
            if (c.x0 <= fullView.x0 && c.y0 <= fullView.y0 && c.x1 >= fullView.x1 && c.y1 >= fullView.y1) break;
        }
        --from;
    }
    const bool covered = from > 0;
    if (from > 0) --from;
    // Black bars, then the background colour over the viewport; under a
    // cover only what it leaves, the bars (a whole-window fill costs as
    // much as the cover's own copy at large sizes).
    auto fill = [&](const SDL_Rect* area) {
        // Clearing ignores the clip; a fill keeps to it.
        SDL_RenderSetClipRect(sdl_, area);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        if (area)
            SDL_RenderFillRect(sdl_, area);
        else
            SDL_RenderClear(sdl_);
        SDL_SetRenderDrawColor(sdl_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
        const SDL_FRect bgRect{vp.x, vp.y, vp.w, vp.h};
        SDL_RenderFillRectF(sdl_, &bgRect);
        current = {-1, -1, -1, -1};
    };
    if (!limits && !covered) {
        fill(nullptr);
    } else if (!limits) {
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(sdl_, &ww, &wh);
        const SDL_Rect in = fullView.rect();
        const SDL_Rect bars[4] = {{0, 0, ww, in.y},
                                  {0, in.y + in.h, ww, wh - in.y - in.h},
                                  {0, in.y, in.x, in.h},
                                  {in.x + in.w, in.y, ww - in.x - in.w, in.h}};
        for (const SDL_Rect& b : bars)
            if (b.w > 0 && b.h > 0) fill(&b);
    }
    // What lies hidden is measured all the same: the cover may go later.
    if (!limits && software_) {
        ctx.measuring = true;
        for (size_t i = 0; i < from; ++i) {
            ctx.bx0 = ctx.by0 = 1e30f;
            ctx.bx1 = ctx.by1 = -1e30f;
            ctx.shapes = 0;
            keyedScratch_[i].second->draw(ctx);
            shown_[i].x0 = ctx.bx0, shown_[i].y0 = ctx.by0, shown_[i].x1 = ctx.bx1, shown_[i].y1 = ctx.by1;
            shown_[i].fill = ctx.fill;
        }
        ctx.measuring = false;
    }
    const size_t passes = limits ? limits->size() : 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        const SDL_Rect* limit = limits ? &(*limits)[pass] : nullptr;
        Clip view = fullView;
        if (limit) {
            // Clearing ignores the clip; a fill keeps to it.
            // A rectangle lies inside the view: a cover paints all of it.
            if (!covered) fill(limit);
            SDL_RenderSetClipRect(sdl_, limit);
            current = *limit;
            clip_ = {limit->x, limit->y, limit->w, limit->h};
            view = view.intersect({static_cast<float>(limit->x), static_cast<float>(limit->y),
                                   static_cast<float>(limit->x + limit->w), static_cast<float>(limit->y + limit->h)});
        }
        for (size_t i = from; i < keyedScratch_.size(); ++i) {
            Renderer* r = keyedScratch_[i].second;
            Clip c = clipFor(*r, view);
            if (limit) {
                // Only what reaches into the redrawn rectangle.
                const Shown& s = shown_[i];
                c = c.intersect({s.x0, s.y0, s.x1, s.y1});
            }
            if (c.empty()) continue;
            setClip(limit ? clipFor(*r, view) : c);
            ctx.bx0 = ctx.by0 = 1e30f;
            ctx.bx1 = ctx.by1 = -1e30f;
            ctx.shapes = 0;
            r->draw(ctx);
            if (!limit && software_) {
                shown_[i].x0 = ctx.bx0, shown_[i].y0 = ctx.by0, shown_[i].x1 = ctx.bx1, shown_[i].y1 = ctx.by1;
                shown_[i].fill = ctx.fill;
            }
            ++drawn_;
        }
    }

    setClip(fullView);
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
        const DrawVertex v[4] = {{{l.a.x + nx, l.a.y + ny, 0}, l.color, {}},
                                 {{l.a.x - nx, l.a.y - ny, 0}, l.color, {}},
                                 {{l.b.x - nx, l.b.y - ny, 0}, l.color, {}},
                                 {{l.b.x + nx, l.b.y + ny, 0}, l.color, {}}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        ctx.triangles(plain, v, 4, idx, 6);
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    // The copies hold what is drawn; a page's pictures are not kept twice.
    auto readNow = [this](const Texture* t) {
        return std::any_of(readForCopies_.begin(), readForCopies_.end(),
                           [t](const std::weak_ptr<Texture>& w) { return w.lock().get() == t; });
    };
    for (const std::weak_ptr<Texture>& w : readBefore_)
        if (auto t = w.lock(); t && !readNow(t.get())) t->release();
    readBefore_.swap(readForCopies_);
    readForCopies_.clear();
    if (frames_ % 300 == 0) sweepTextures();
}

// Returns an empty image when the size or the pixels cannot be read. It has to run before the
// frame is presented, as SDL does not keep the back buffer's contents after that.
Image RenderSystem::readPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    Image img(w, h);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
        Log::warn("render: cannot read pixels: ", SDL_GetError());
        return {};
    }
    // The picture counts as solid, whatever alpha blending left in the target.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace engine
