#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/io/Image.h"
#include "engine/base/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Scene;

// Draws a scene through the main camera onto an SDL renderer: clears the
// window black, fills the letterboxed viewport with the background colour,
// draws every active renderer in drawing order (clipped to the viewport and
// to the rectangle masks above it), then the immediate-mode lines.
class RenderSystem {
public:
    explicit RenderSystem(SDL_Renderer* r);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // `digested`: frameDigest was taken of this very frame just before, and
    // the list and digests it made are used again.
    void render(Scene& scene, const Camera& cam, bool digested = false);
    // On the software renderer, draws again only where renderers changed
    // since the last frame drawn (their old and new places) and gives those
    // rectangles in window pixels (apart from each other: a window growing
    // in the middle and a button pulsing in a corner are two), true; none
    // when nothing showed a change. False when it drew the whole frame
    // instead (a renderer came or went, the camera or a mask moved, or most
    // of the view changed).
    bool renderChanges(Scene& scene, const Camera& cam, std::vector<SDL_Rect>& dirty);
    // A digest of what render() would draw now: the camera, the renderers
    // in drawing order with their state, the masks and the immediate-mode
    // lines. Equal digests draw equal frames.
    unsigned long long frameDigest(const Scene& scene, const Camera& cam);
    // The pixels of the last rendered frame (before it is presented).
    Image readPixels() const;

    // Active, enabled renderers of the scene in drawing order.
    static std::vector<Renderer*> drawList(const Scene& scene);

    SDL_Renderer* sdl() const { return sdl_; }
    // Renderers drawn in the last frame.
    size_t drawnLastFrame() const { return drawn_; }
    // Whether this draws on SDL's software renderer, where smooth textures
    // are kept ready at the size they are drawn.
    bool software() const { return software_; }
    // Copies made at a drawn size and alive now (for tests and benchmarks).
    size_t scaledCopies() const;
    // Drops the renderer's own copies (at a drawn size or full size) that
    // the last whole frame did not draw and nothing drew for `idle`: a page
    // gone, a window closed, a size left behind. The loop sleeps while the
    // picture holds, so this is not left to the frame count. Bytes freed.
    size_t releaseUnused(std::chrono::milliseconds idle);
    // Off: every quad goes through triangles as any other geometry, the
    // reference the rectangle path is checked against.
    bool rectanglePath = true;

private:
    friend class RenderContext;
    // What was last set on a renderer texture, so a copy sets only what
    // differs from the copy before it.
    struct TextureState {
        int scaleMode = -1, blendMode = -1;
        unsigned mod = 0;  // colour and alpha modulation, packed
        bool modSet = false;
    };
    struct CachedTexture {
        std::weak_ptr<Texture> owner;
        SDL_Texture* tex = nullptr;
        unsigned version = 0;
        bool known = false;     // version and opaque describe the texture's pixels
        bool uploaded = false;  // tex holds those pixels
        bool opaque = false;  // every pixel has full alpha
        bool uniform = false;  // every pixel is `colour`: drawn as a fill
        unsigned char colour[4] = {0, 0, 0, 0};
        unsigned firstScaled = 0;  // frame of the first copy at a drawn size
        TextureState state;
        unsigned lastFrame = 0;    // last frame tex was drawn
        std::chrono::steady_clock::time_point lastUsed{};
    };
    // A texture cell resampled once to the pixel size it is drawn at, for
    // the software renderer that would otherwise resample every frame.
    struct ScaledKey {
        const Texture* texture;
        int sx, sy, sw, sh, dw, dh;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledCopy {
        std::weak_ptr<Texture> owner;
        SDL_Texture* tex = nullptr;
        unsigned version = 0;
        unsigned lastFrame = 0;  // last frame it was asked for
        int streak = 0;          // consecutive frames it was asked for
        TextureState state;
        std::chrono::steady_clock::time_point lastUsed{};
    };
    // `upload` false: only what is known of the pixels, without a renderer
    // copy (the software renderer draws resampled copies of most pictures
    // and needs no full-size one of those).
    CachedTexture* gpuTexture(const std::shared_ptr<Texture>& t, bool upload = true);
    ScaledCopy* scaledTexture(const std::shared_ptr<Texture>& t, const ScaledKey& key);
    void sweepTextures();
    // Drops the copies `unused` says go (given the picture, the last frame
    // and the time it was drawn); bytes freed. `midFrame`: while drawing,
    // what this frame drew stays and no entry is erased.
    size_t dropCopies(
        const std::function<bool(const Texture*, unsigned, std::chrono::steady_clock::time_point)>& unused,
        bool midFrame);
    // Before a picture is read back to be drawn, once a frame.
    void makeRoom();
    // The whole frame, or only inside `limits` (rectangles apart).
    void draw(Scene& scene, const Camera& cam, const std::vector<SDL_Rect>* limits);
    // The camera, masks and immediate lines: what moves every renderer.
    unsigned long long headDigest(const Camera& cam) const;
    // Fills keyedScratch_ with the drawn renderers in drawing order.
    void collectDrawn(const Scene& scene);
    // The drawn list and each renderer's digest, kept for this frame.
    void digestRenderers(const Scene& scene);

    // The last frame drawn, renderer by renderer in drawing order: its
    // digest and the window rectangle it covered (software renderer).
    struct Shown {
        const Renderer* renderer = nullptr;
        unsigned long long digest = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        unsigned long long fill = 0;  // RenderContext::fill of its drawing
    };
    std::vector<Shown> shown_;
    // Set by frameDigest: keyedScratch_ and digestScratch_ describe the
    // frame about to be drawn.
    std::vector<unsigned long long> digestScratch_;
    std::vector<char> fresh_;  // renderChanges: not drawn in the last frame
    bool listReady_ = false;
    unsigned long long shownHead_ = 0;

    SDL_Renderer* sdl_;
    bool software_ = false;
    std::unordered_map<const Texture*, CachedTexture> textures_;
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> scaled_;
    // Pictures read to make a copy from, this frame and the one before;
    // those that can be made again let their pixels go after a frame that
    // did not read them (a new size is copied in the frame after it shows).
    std::vector<std::weak_ptr<Texture>> readForCopies_, readBefore_;
    // Read back and let go again in this frame; the frame room was made in.
    std::vector<const Texture*> releasedNow_;
    unsigned roomMade_ = 0;
    unsigned frames_ = 0;
    unsigned lastWhole_ = 0;  // the last frame drawn whole
    std::chrono::steady_clock::time_point frameTime_{};
    size_t drawn_ = 0;
    // The clip rectangle set for the renderer being drawn.
    struct ClipRect {
        int x, y, w, h;
    };
    ClipRect clip_{0, 0, 0, 0};
    // Scratch space reused from frame to frame.
    std::vector<SDL_Vertex> vertexScratch_;
    std::vector<int> indexScratch_;
    std::vector<std::pair<DrawKey, Renderer*>> keyedScratch_;
    // The scene's renderers and masks, kept while its components stay.
    const Scene* listed_ = nullptr;
    unsigned long long listedVersion_ = 0;
    std::vector<Renderer*> renderers_;
    std::vector<RectMask*> masks_;
};

}  // namespace engine
