/*
 * Draws a toast as one image and keeps it in place while it lasts. show() renders the panel and
 * its text into a texture, puts it on a new node with a sprite, and sets the end time. From then
 * on lateUpdate() either destroys the node or follows the camera. The text scale and the font path
 * are shared by all toasts, and a change of scale affects only toasts rendered afterwards.
 */
#include "engine/host/HostToast.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/base/Time.h"

namespace engine {
namespace {

constexpr int kFontSize = 22;
constexpr int kPadding = 14;
constexpr int kRadius = 12;
constexpr int kWrapWidth = 560;

// Multiplies the design sizes, rounded up: at 1.25 the font size 22 becomes 27.5 and then 28.
float gTextScale = 1;

// A design size at the player's text scale.
int grown(int size) { return static_cast<int>(std::ceil(static_cast<float>(size) * gTextScale)); }

// Searches once and keeps the result, even an empty one, so a missing font is not looked up or
// logged again for each toast.
const std::string& sansFontPath() {
    static std::optional<std::string> path;
    if (path) return *path;
    path.emplace();
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    if (!cfg) return *path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:weight=bold"));
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = FcFontMatch(cfg, pat, &result)) {
        // The string belongs to the matched pattern, so it is copied into path before that pattern
        // is destroyed.
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            *path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
    if (path->empty()) Log::warn("toast: no sans font found; toasts show without text");
    return *path;
}

// Text as straight-alpha RGBA, or an empty image.
Image renderText(const std::string& text) {
    const std::string& path = sansFontPath();
    if (path.empty() || text.empty()) return {};
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::warn("toast: font engine failed: ", TTF_GetError());
        return {};
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), grown(kFontSize));
    if (!font) {
        Log::warn("toast: cannot open font ", path, ": ", TTF_GetError());
        return {};
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, grown(kWrapWidth));
    TTF_CloseFont(font);
    if (!s) return {};
    Image rgba = imageFromSurface(s);
    SDL_FreeSurface(s);
    // Wrapped lines come on a surface as wide as the wrap width: keep only
    // the columns that hold ink.
    int left = rgba.width, right = -1;
    for (int y = 0; y < rgba.height; ++y)
        for (int x = 0; x < rgba.width; ++x)
            if (rgba.pixel(x, y)[3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    Image img;
    if (right >= left) {
        img = Image(right - left + 1, rgba.height);
        for (int y = 0; y < rgba.height; ++y) std::copy_n(rgba.pixel(left, y), img.width * 4, img.pixel(0, y));
    }
    return img;
}

}  // namespace

// Zero or a negative factor falls back to 1, so the sizes used for rendering stay positive.
void HostToast::setTextScale(float k) { gTextScale = k > 0 ? k : 1; }

float HostToast::textScale() { return gTextScale; }

Image HostToast::render(const std::string& text) {
    Image glyphs = renderText(text);
    const int pad = grown(kPadding), radius = grown(kRadius);
    // The minimum leaves room for the round corners when there is little or no text: at scale 1 a
    // bare panel is 48 by 36.
    int w = std::max(glyphs.width + 2 * pad, 4 * radius);
    int h = std::max(glyphs.height + 2 * pad, 3 * radius);
    Image img(w, h);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle, for a soft edge.
            float px = x + 0.5f, py = y + 0.5f;
            // Measures from the pixel's centre to the rectangle inset by the radius, and is 0
            // inside it. With radius 12, the corner pixel has 11.5 both ways, about 4.3 outside
            // the curve, so its cover is 0. Halfway along a side it is 11.5 one way only, which is
            // 0.5 inside, so its cover is 1.
            float dx = std::max({r - px, px - (w - r), 0.f});
            float dy = std::max({r - py, py - (h - r), 0.f});
            float d = std::sqrt(dx * dx + dy * dy) - r;
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            std::uint8_t* p = img.pixel(x, y);
            p[0] = 28;
            p[1] = 28;
            p[2] = 34;
            p[3] = static_cast<std::uint8_t>(std::lround(225 * cover));
        }
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x) {
            const std::uint8_t* g = glyphs.pixel(x, y);
            std::uint8_t* p = img.pixel(x + pad, y + pad);
            float a = g[3] / 255.f, b = p[3] / 255.f;
            // Blends the glyph over the panel. The colours are not premultiplied, so the weighted
            // sum is divided by the resulting alpha; the check below keeps that from dividing by
            // zero.
            float out = a + b * (1 - a);
            if (out <= 0) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::lround((g[c] * a + p[c] * b * (1 - a)) / out));
            p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
        }
    return img;
}

HostToast* HostToast::show(const std::string& text, double seconds) {
    Node* node = Node::create("HostToast");
    auto* sprite = node->addComponent<SpriteRenderer>();
    sprite->material().mainTexture = Texture::fromImage(render(text), "toast");
    // The last layer in the order is the top one; the high sorting order then lifts the toast
    // above sprites with lower orders on that layer.
    sprite->sortingLayerName = SortingLayers::order().empty() ? "Default" : SortingLayers::order().back();
    sprite->sortingOrder = 30000;
    auto* toast = node->addComponent<HostToast>();
    toast->text_ = text;
    toast->until_ = Time::time() + seconds;
    // Placed at once, so the toast does not sit at the node's initial position until its first
    // lateUpdate().
    toast->place();
    return toast;
}

void HostToast::lateUpdate() {
    if (Time::time() >= until_) {
        node()->destroy();
        return;
    }
    // Wake requests are cleared at each frame's start, so this is asked again every frame. Without
    // it the loop could sleep past the end time and leave the toast on a still picture.
    Time::wakeWithin(until_ - Time::time());
    place();
}

void HostToast::place() {
    // The orthographic size is half the view's height, so the panel's node sits 62% of the way
    // from the centre to the bottom edge: size 5 with the camera at y 0 gives y -3.1.
    const Camera& cam = Camera::main();
    node()->setWorldPosition({cam.position.x, cam.position.y - cam.orthographicSize * 0.62f, 0});
}

}  // namespace engine
