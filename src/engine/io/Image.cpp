#include "engine/io/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

Image fromSurface(SDL_Surface* loaded) {
    Image out;
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return out;
    out = Image(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.pixel(0, y),
                    static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// A write-only SDL stream appending to a byte vector.
Sint64 vecSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size());
}
Sint64 vecSeek(SDL_RWops* rw, Sint64, int) { return vecSize(rw); }
size_t vecRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t vecWrite(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    auto* b = static_cast<const std::uint8_t*>(p);
    v->insert(v->end(), b, b + size * n);
    return n;
}
int vecClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::shared_ptr<Texture> Texture::fromImage(Image image, std::string name) {
    auto t = std::make_shared<Texture>();
    t->image_ = std::move(image);
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::fromPngFile(const std::string& path) {
    Image img = loadPng(path);
    if (img.empty()) return nullptr;
    return fromImage(std::move(img), path);
}

bool pngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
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
    if (pngSize(bytes, w, h) &&
        (w > std::uint32_t(kMaxDecodeSide) || h > std::uint32_t(kMaxDecodeSide) ||
         static_cast<long long>(w) * h > maxPixels)) {
        Log::warn("png: an image of ", w, "x", h, " pixels is refused (at most ", maxPixels, " pixels and ",
                  kMaxDecodeSide, " a side)");
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Image img = fromSurface(rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr);
    if (img.empty()) Log::warn("png: cannot decode ", bytes.size(), " bytes: ", IMG_GetError());
    return img;
}

Image loadPng(const std::string& path) {
    Image img = fromSurface(IMG_Load(path.c_str()));
    if (img.empty()) Log::warn("png: cannot load ", path, ": ", IMG_GetError());
    return img;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.empty()) {
        Log::warn("png: cannot encode an empty image");
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::warn("png: ", SDL_GetError());
        return false;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = vecSize;
    rw->seek = vecSeek;
    rw->read = vecRead;
    rw->write = vecWrite;
    rw->close = vecClose;
    int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0 || out.empty()) {
        Log::warn("png: cannot encode: ", IMG_GetError());
        out.clear();
        return false;
    }
    return true;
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
    ok = SDL_RWclose(rw) == 0 && ok;
    if (!ok) Log::warn("png: short write to ", path);
    return ok;
}

}  // namespace engine
