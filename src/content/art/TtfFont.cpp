#include "content/art/TtfFont.h"

#include <cstring>

#include "engine/base/Log.h"

namespace duolink::content {

TtfFont::TtfFont(const std::string& path, int size) {
    if (TTF_Init() != 0) {
        engine::Log::warn("fonts: cannot start SDL_ttf: ", TTF_GetError());
        return;
    }
    inited_ = true;
    if (path.empty()) return;
    font_ = TTF_OpenFont(path.c_str(), size);
    if (!font_) engine::Log::warn("fonts: cannot open ", path, ": ", TTF_GetError());
}

TtfFont::~TtfFont() {
    if (font_) TTF_CloseFont(font_);
    if (inited_) TTF_Quit();
}

engine::Image imageFromSurface(SDL_Surface* surface) {
    if (!surface) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return {};
    if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        return {};
    }
    engine::Image out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.pixel(0, y),
                    static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace duolink::content
