#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// CPU pixels, RGBA8 with straight alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Pixels shared by every renderer that draws them. The GPU copy is made by
// the render system on first use, so textures can be built before a window
// exists and in tests without one.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    static std::shared_ptr<Texture> fromImage(Image image, std::string name = {});
    // Null (and a log line) when the file cannot be read or decoded.
    static std::shared_ptr<Texture> fromPngFile(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels; released ones are made again first.
    const Image& image() const;
    const std::string& name() const { return name_; }
    // Bumped on every pixel change so the GPU copy is refreshed.
    unsigned version() const { return version_; }
    void replace(Image image);
    // Bilinear sampling when scaled (default); off for pixel-exact sheets.
    bool smooth = true;

    // A way to have the same pixels again (read back from the content
    // cache): with one, the render system lets the pixels go while only its
    // own copies are drawn, and image() brings them back when needed.
    // replace() drops it.
    void setRemake(std::function<Image()> remake);
    bool resident() const { return !released_; }
    // Frees the pixels of a texture that has a remake; bytes freed.
    size_t release();
    // Releases every texture with a remake whose pixels nobody read for
    // `idle` (renderers draw from their own copies); bytes freed.
    static size_t releaseIdle(std::chrono::milliseconds idle);

private:
    mutable Image image_;
    std::function<Image()> remake_;
    mutable bool released_ = false;
    bool listed_ = false;
    mutable std::chrono::steady_clock::time_point read_ = std::chrono::steady_clock::now();
    int width_ = 0, height_ = 0;
    std::string name_;
    unsigned version_ = 0;
};

// The cell (sx, sy, sw, sh) of `src` resampled to dw x dh by area: each
// target pixel averages the source pixels it covers, weighted by coverage,
// with colours weighted by alpha so transparent neighbours do not darken
// the edges. Empty when the cell or the size is empty or out of bounds.
Image scaleArea(const Image& src, int sx, int sy, int sw, int sh, int dw, int dh);

// Straight-alpha RGBA8 copy of an SDL surface (empty for none or an empty
// one); the surface stays the caller's.
Image imageFromSurface(SDL_Surface* surface);

// PNG through SDL_image. Empty image / false on failure, with a log line.
// Bytes from outside are bounded: an image of more than `maxPixels` pixels,
// or wider or taller than `maxSide`, is refused from its header, before any
// pixel is decoded.
constexpr long long kMaxDecodePixels = 4096LL * 4096;
constexpr int kMaxDecodeSide = 8192;
Image decodePng(const std::vector<std::uint8_t>& bytes, long long maxPixels = kMaxDecodePixels);
// Width and height from a PNG's header; false when it is no PNG header.
bool pngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height);
Image loadPng(const std::string& path);
bool encodePng(const Image& image, std::vector<std::uint8_t>& out);
bool savePng(const Image& image, const std::string& path);

}  // namespace engine
