#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
class Texture {
public:
    static std::shared_ptr<Texture> fromImage(Image image, std::string name = {});
    // Null (and a log line) when the file cannot be read or decoded.
    static std::shared_ptr<Texture> fromPngFile(const std::string& path);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    const std::string& name() const { return name_; }
    // Bumped on every pixel change so the GPU copy is refreshed.
    unsigned version() const { return version_; }
    void replace(Image image) {
        image_ = std::move(image);
        ++version_;
    }
    // Bilinear sampling when scaled (default); off for pixel-exact sheets.
    bool smooth = true;

private:
    Image image_;
    std::string name_;
    unsigned version_ = 0;
};

// The cell (sx, sy, sw, sh) of `src` resampled to dw x dh by area: each
// target pixel averages the source pixels it covers, weighted by coverage,
// with colours weighted by alpha so transparent neighbours do not darken
// the edges. Empty when the cell or the size is empty or out of bounds.
Image scaleArea(const Image& src, int sx, int sy, int sw, int sh, int dw, int dh);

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
