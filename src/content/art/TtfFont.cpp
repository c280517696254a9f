/*
 * Opens one font and pairs a successful TTF_Init with a TTF_Quit; any failure leaves the font null
 * for callers to test.
 */
#include "content/art/TtfFont.h"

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
    // Closed first, as the font needs the library still running.
    if (font_) TTF_CloseFont(font_);
    if (inited_) TTF_Quit();
}

}  // namespace duolink::content
