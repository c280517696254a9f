#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/io/Image.h"
#include "engine/base/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Scene;

// Draws a scene through the main camera onto an SDL renderer: clears the
// window black, fills the letterboxed viewport with the background colour,
// draws every active renderer in drawing order (clipped to the viewport and
// to the rectangle masks above it), then the immediate-mode lines.
class RenderSystem {
public:
    explicit RenderSystem(SDL_Renderer* r) : sdl_(r) {}
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void render(Scene& scene, const Camera& cam);
    // The pixels of the last rendered frame (before it is presented).
    Image readPixels() const;

    // Active, enabled renderers of the scene in drawing order.
    static std::vector<Renderer*> drawList(const Scene& scene);

    SDL_Renderer* sdl() const { return sdl_; }
    // Renderers drawn in the last frame.
    size_t drawnLastFrame() const { return drawn_; }

private:
    friend class RenderContext;
    struct CachedTexture {
        std::weak_ptr<Texture> owner;
        SDL_Texture* tex = nullptr;
        unsigned version = 0;
    };
    SDL_Texture* gpuTexture(const std::shared_ptr<Texture>& t);
    void sweepTextures();

    SDL_Renderer* sdl_;
    std::unordered_map<const Texture*, CachedTexture> textures_;
    unsigned frames_ = 0;
    size_t drawn_ = 0;
};

}  // namespace engine
