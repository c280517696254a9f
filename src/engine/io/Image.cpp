/*
 * Turns PNG bytes and SDL surfaces into RGBA images, writes images back as PNG, resizes them by
 * area, and holds them as textures whose pixels can be dropped and made again. Loading runs from
 * Files through a size check into libpng and on into a Texture. A texture given a remake joins a
 * process-wide list; releaseIdle walks it and empties those not read for a while, and the next
 * image() call refills them. scaleArea stands apart: it works out the weights for both axes first,
 * then blends rows, on several threads when the target is large.
 */
#include "engine/io/Image.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace engine {

Image imageFromSurface(SDL_Surface* surface) {
    if (!surface) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return {};
    Image out;
    if (s->w > 0 && s->h > 0) {
        out = Image(s->w, s->h);
        SDL_LockSurface(s);
        // Row by row because a surface may pad its rows: pitch can exceed width * 4.
        for (int y = 0; y < s->h; ++y)
            std::memcpy(out.pixel(0, y),
                        static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                        static_cast<size_t>(s->w) * 4);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return out;
}

std::shared_ptr<Texture> Texture::fromImage(Image image, std::string name) {
    auto t = std::make_shared<Texture>();
    // The size is read before the move and kept apart from the pixels, so it outlives their
    // release.
    t->width_ = image.width;
    t->height_ = image.height;
    t->image_ = std::move(image);
    t->name_ = std::move(name);
    return t;
}

namespace {

// Textures with a remake, for releaseIdle.
struct Remakeable {
    std::mutex mutex;
    // Weak, so that being listed keeps no texture alive.
    std::vector<std::weak_ptr<Texture>> list;
};
Remakeable& remakeable() {
    static auto* r = new Remakeable;  // outlives textures freed at exit
    return *r;
}

}  // namespace

const Image& Texture::image() const {
    // Each call restarts the idle time that releaseIdle measures. The result refers to the
    // texture's own pixels, so a later replace() or release changes or empties it under the
    // caller.
    read_ = std::chrono::steady_clock::now();
    if (released_) {
        released_ = false;
        image_ = remake_();
        if (image_.width != width_ || image_.height != height_) {
            // Never a different size under the same texture: sheets and
            // sprites were cut from the first one.
            Log::warn("texture ", name_, ": remade as ", image_.width, "x", image_.height, " instead of ", width_,
                      "x", height_, "; shown clear");
            // An empty result from a failed remake ends here too. released_ is already false, so
            // the blank stays until the next release.
            image_ = Image(width_, height_);
        }
    }
    return image_;
}

void Texture::replace(Image image) {
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    // The old remake would bring back the replaced pixels. Without one, release() leaves this
    // texture alone, though it stays listed for a later setRemake.
    remake_ = nullptr;
    released_ = false;
    ++version_;
}

void Texture::setRemake(std::function<Image()> remake) {
    remake_ = std::move(remake);
    // Listed once, also when a replace() came between two remakes.
    if (listed_ || !remake_) return;
    listed_ = true;
    Remakeable& r = remakeable();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The texture must already belong to a shared_ptr; otherwise this pointer is empty and the
    // next releaseIdle drops the entry.
    r.list.push_back(weak_from_this());
}

size_t Texture::releaseIdle(std::chrono::milliseconds idle) {
    auto now = std::chrono::steady_clock::now();
    Remakeable& r = remakeable();
    std::lock_guard<std::mutex> lock(r.mutex);
    size_t freed = 0;
    // One pass does both jobs: entries of destroyed textures are erased, while idle ones are
    // emptied but stay listed for the next round.
    std::erase_if(r.list, [&](const std::weak_ptr<Texture>& w) {
        auto t = w.lock();
        if (!t) return true;
        if (now - t->read_ >= idle) freed += t->release();
        return false;
    });
    return freed;
}

size_t Texture::release() {
    if (!remake_ || released_ || image_.empty()) return 0;
    size_t bytes = image_.rgba.capacity();
    image_ = Image();
    released_ = true;
    return bytes;
}

std::shared_ptr<Texture> Texture::fromPngFile(const std::string& path) {
    Image img = loadPng(path);
    if (img.empty()) return nullptr;
    return fromImage(std::move(img), path);
}

bool pngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG opens with 8 signature bytes, then a 4-byte length and "IHDR"; width sits at 16 and
    // height at 20, hence at least 24 bytes.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    // Highest byte first: 00 00 02 80 is 2 * 256 + 128 = 640.
    auto be32 = [&](size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
               std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

Image decodePng(const std::vector<std::uint8_t>& bytes, long long maxPixels) {
    if (bytes.empty()) {
        Log::warn("png: no bytes to decode");
        return {};
    }
    std::uint32_t w = 0, h = 0;
    // Only a PNG, and its size checked from the header before any pixels
    // are made.
    if (!pngSize(bytes, w, h)) {
        Log::warn("png: ", bytes.size(), " bytes that are no PNG are refused");
        return {};
    }
    // The sides are checked first and the product is taken in 64 bits, so a huge claimed size
    // cannot wrap to a small one.
    if (w > std::uint32_t(kMaxDecodeSide) || h > std::uint32_t(kMaxDecodeSide) ||
        static_cast<long long>(w) * h > maxPixels) {
        Log::warn("png: an image of ", w, "x", h, " pixels is refused (at most ", maxPixels, " pixels and ",
                  kMaxDecodeSide, " a side)");
        return {};
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image img;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        png.format = PNG_FORMAT_RGBA;
        img = Image(static_cast<int>(png.width), static_cast<int>(png.height));
        if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) img = {};
    }
    if (img.empty()) Log::warn("png: cannot decode ", bytes.size(), " bytes: ", png.message);
    png_image_free(&png);
    return img;
}

Image loadPng(const std::string& path) {
    auto bytes = Files::readBytes(path);
    if (!bytes) return {};
    // The game's own files: any size a side allows.
    return decodePng(*bytes, static_cast<long long>(kMaxDecodeSide) * kMaxDecodeSide);
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.empty()) {
        Log::warn("png: cannot encode an empty image");
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Sized first, then written into the buffer.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        out.resize(size);
        // Failure sets the size to 0, so the one emptiness test below covers both calls.
        if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) size = 0;
        out.resize(size);
    }
    if (out.empty()) Log::warn("png: cannot encode: ", png.message);
    png_image_free(&png);
    return !out.empty();
}

bool savePng(const Image& image, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, bytes)) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    if (!rw) {
        Log::warn("png: cannot write ", path, ": ", SDL_GetError());
        return false;
    }
    bool ok = SDL_RWwrite(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    // The close comes first in the test so that the file is closed after a short write too;
    // closing may also be when buffered bytes fail to be written.
    ok = SDL_RWclose(rw) == 0 && ok;
    if (!ok) Log::warn("png: short write to ", path);
    return ok;
}

namespace {

// Coverage weights of source pixels [first, first + count) for each target
// pixel along one axis, all in one flat array.
struct Spans {
    struct Span {
        int first = 0, at = 0, count = 0;
    };
    std::vector<Span> items;
    std::vector<float> weights;
    int longest = 0;
};

// Each target pixel covers size / target source pixels, and its weights add up to 1. From 5 to 2
// the step is 2.5: the first takes pixels 0, 1, 2 at 0.4, 0.4, 0.2, the second 2, 3, 4 at 0.2,
// 0.4, 0.4. Enlarging 2 to 4, each target pixel lies within one source pixel and copies it.
Spans spans(int from, int size, int target) {
    Spans out;
    out.items.resize(static_cast<size_t>(target));
    double step = static_cast<double>(size) / target;
    for (int i = 0; i < target; ++i) {
        double a = i * step, b = (i + 1) * step;
        int first = static_cast<int>(std::floor(a)), last = std::min(size - 1, static_cast<int>(std::ceil(b)) - 1);
        Spans::Span& s = out.items[static_cast<size_t>(i)];
        s.first = from + first;
        s.at = static_cast<int>(out.weights.size());
        for (int k = first; k <= last; ++k) {
            double w = std::min<double>(b, k + 1) - std::max<double>(a, k);
            out.weights.push_back(static_cast<float>(w / step));
        }
        s.count = static_cast<int>(out.weights.size()) - s.at;
        out.longest = std::max(out.longest, s.count);
    }
    return out;
}

// Rounds half away from zero, as lround does, for values in [0, 255].
inline std::uint8_t to8(float v) {
    v = std::min(std::max(v, 0.f), 255.f);
    int i = static_cast<int>(v);
    return static_cast<std::uint8_t>(i + static_cast<int>(v - static_cast<float>(i) >= 0.5f));
}

}  // namespace

Image scaleArea(const Image& src, int sx, int sy, int sw, int sh, int dw, int dh) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sx < 0 || sy < 0 || sx + sw > src.width ||
        sy + sh > src.height)
        return {};
    const Spans xs = spans(sx, sw, dw), ys = spans(sy, sh, dh);
    Image img(dw, dh);
    // Target rows [y0, y1). Rows first: premultiplied colour and alpha of dw
    // columns per source row. Target rows take source rows in rising order,
    // so a ring of the last few resampled rows is all that is kept.
    auto band = [&](int y0, int y1) {
        // As many slots as the longest span has rows, so the rows of one span fall in different
        // slots. With 3 slots, rows 2, 3, 4 use slots 2, 0, 1, and row 5 then replaces row 2.
        const int ring = std::max(1, ys.longest);
        std::vector<float> rows(static_cast<size_t>(ring) * dw * 4);
        std::vector<int> held(static_cast<size_t>(ring), -1);
        auto row = [&](int y) -> const float* {
            float* out = &rows[static_cast<size_t>(y % ring) * dw * 4];
            if (held[static_cast<size_t>(y % ring)] == y) return out;
            held[static_cast<size_t>(y % ring)] = y;
            const std::uint8_t* in = src.pixel(0, y);
            for (int x = 0; x < dw; ++x) {
                const Spans::Span& s = xs.items[static_cast<size_t>(x)];
                const float* w = &xs.weights[static_cast<size_t>(s.at)];
                const std::uint8_t* p = in + static_cast<size_t>(s.first) * 4;
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < s.count; ++k, p += 4) {
                    // Colour counts by its alpha, so clear pixels do not tint edges. Half opaque
                    // red and half clear white gives a = 127.5 and r / a = 255 with green 0: red
                    // at alpha 128, not pink.
                    float wa = w[k] * p[3];
                    r += wa * p[0];
                    g += wa * p[1];
                    b += wa * p[2];
                    a += wa;
                }
                out[x * 4] = r;
                out[x * 4 + 1] = g;
                out[x * 4 + 2] = b;
                out[x * 4 + 3] = a;
            }
            return out;
        };
        std::vector<const float*> from(static_cast<size_t>(ring));
        for (int y = y0; y < y1; ++y) {
            const Spans::Span& s = ys.items[static_cast<size_t>(y)];
            const float* w = &ys.weights[static_cast<size_t>(s.at)];
            for (int k = 0; k < s.count; ++k) from[static_cast<size_t>(k)] = row(s.first + k);
            std::uint8_t* o = img.pixel(0, y);
            for (int x = 0; x < dw; ++x, o += 4) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < s.count; ++k) {
                    const float* p = from[static_cast<size_t>(k)] + x * 4;
                    r += w[k] * p[0];
                    g += w[k] * p[1];
                    b += w[k] * p[2];
                    a += w[k] * p[3];
                }
                // Nothing visible here: skipping avoids a division by zero and leaves the pixel as
                // Image made it.
                if (a <= 0) continue;
                o[0] = to8(r / a);
                o[1] = to8(g / a);
                o[2] = to8(b / a);
                o[3] = to8(a);
            }
        }
    };
    // A screen-sized picture is cut into bands resampled side by side; each
    // band's result is the same as one pass would give.
    const long long work = static_cast<long long>(dw) * dh;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // One band per 262144 target pixels, at most 4 and no more than the cores: 1024x768 makes 3,
    // or 2 on two cores. hardware_concurrency may be 0 when unknown, hence the max above.
    const int bands = static_cast<int>(std::clamp<long long>(work / (256 * 1024), 1, std::min(cores, 4)));
    if (bands == 1) {
        band(0, dh);
        return img;
    }
    std::vector<std::thread> helpers;
    // Neighbours share a boundary, so rows are neither missed nor written twice: 100 rows in 3
    // bands split at 33 and 66. Each call has its own ring.
    for (int i = 1; i < bands; ++i) helpers.emplace_back(band, dh * i / bands, dh * (i + 1) / bands);
    band(0, dh / bands);
    // The helpers use locals of this function by reference, so they must end before it returns.
    for (auto& t : helpers) t.join();
    return img;
}

}  // namespace engine
