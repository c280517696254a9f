#pragma once

#include <SDL_ttf.h>

#include <string>

#include "engine/io/Image.h"

namespace duolink::content {

// One SDL_ttf font, opened for the length of an art pass. Keeps the TTF
// library initialised while it lives.
class TtfFont {
public:
    TtfFont(const std::string& path, int size);
    ~TtfFont();
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    TTF_Font* get() const { return font_; }
    explicit operator bool() const { return font_ != nullptr; }

private:
    bool inited_ = false;
    TTF_Font* font_ = nullptr;
};

}  // namespace duolink::content
