/*
 * Lays a text out as a single unaligned row, then moves the whole object left on each frame event
 * until Dispose removes the listener.
 */
#include "core/fonts/MoveImageTxt.h"

#include <algorithm>

#include "core/events/Event.h"
#include "engine/base/Utf8.h"

namespace Corvane::Core::Fonts {

void MoveImageTxt::Init(const std::string& fontName_, const std::string& content, const engine::Table& Para) {
    ReadPara(Para);
    if (const engine::Value* v = Para.find(Fonts_TextShowWidth))
        TextShowWidth = static_cast<float>(v->number(TextShowWidth));
    fontName = fontName_;
    initX = x();
    initY = y();

    std::vector<FontUO> row;
    float s = 0;
    for (char32_t c : engine::decodeUtf8(content)) {
        FontUO f;
        // Lower case is folded before the lookup, so the glyph and its width are those of the
        // capital. An at sign gets no special treatment here.
        if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        f.index = indexOf(c, true);
        f.width = GetFontWidth(f.index);
        row.push_back(f);
        s += f.width;
        maxWidth = std::max(maxWidth, s);
    }
    placeRow(0, row, false, false);
    fontRows = row.empty() ? 0 : 1;

    // With a window of 100 and a text of 200 this is -250; once x drops below it, moveStep
    // restarts at 50.
    min_x = -TextShowWidth / 2 - maxWidth;
    addEventListener(Events::Event::ENTER_FRAME, moveHandler());
}

void MoveImageTxt::moveStep() {
    x(x() - 1);
    if (x() < min_x) x(TextShowWidth / 2);
}

void MoveImageTxt::Dispose() {
    if (deleted()) return;
    removeEventListener(Events::Event::ENTER_FRAME, moveHandler());
    ImageText::Dispose();
}

}  // namespace Corvane::Core::Fonts
