/*
 * Turns a string into glyph objects under the text's own node, after translating it and shrinking
 * it to the room it may take. Put and PutLine make the object from a template and end in Init,
 * which reads the table, settles text_scale, splits the text with layoutRows and hands each row to
 * placeRow. Measuring and placing share GetFontWidth, so the table's fields, fontName and
 * text_scale must be in place before either. When the table has a row width, Put breaks and fits
 * the rows itself and tells Init so through prepared_ and fitFactor_.
 */
#include "core/fonts/ImageText.h"

#include <algorithm>

#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "i18n/Language.h"
#include "settings/Settings.h"
#include "engine/base/Utf8.h"
#include "i18n/LineBreak.h"

namespace Corvane::Core::Fonts {

using Utils::Geom::CoordinateSystem;

namespace {

float readFloat(const engine::Table& t, const std::string& key, float current) {
    const engine::Value* v = t.find(key);
    return v ? static_cast<float>(v->number(current)) : current;
}

std::int32_t readInt(const engine::Table& t, const std::string& key, std::int32_t current) {
    const engine::Value* v = t.find(key);
    return v ? static_cast<std::int32_t>(v->number(current)) : current;
}

std::string readText(const engine::Table& t, const std::string& key, const std::string& current) {
    const engine::Value* v = t.find(key);
    return v ? v->text(current) : current;
}

}  // namespace

void ImageText::ReadPara(const engine::Table& Para) {
    offX = readFloat(Para, Fonts_OffX, offX);
    offY = readFloat(Para, Fonts_OffY, offY);
    fontWidth = readFloat(Para, Fonts_FontWidth, fontWidth);
    rowWidth = readFloat(Para, Fonts_RowWidth, rowWidth);
    rowHeight = readFloat(Para, Fonts_RowHeight, rowHeight);
    align = readInt(Para, Fonts_Align, align);
    sortLayer = readText(Para, Fonts_SortLayer, sortLayer);
    sortId = readInt(Para, Fonts_SortId, sortId);
    text_scale = readFloat(Para, Fonts_Scale, text_scale);
    fontMode = readText(Para, Fonts_FontMode, fontMode);
    blankIndex = readInt(Para, Fonts_BlankIndex, blankIndex);
    blankWidth = readFloat(Para, Fonts_BlankWidth, blankWidth);
    upToLowDiff = readFloat(Para, Fonts_UpToLowDiff, upToLowDiff);
    room = readFloat(Para, Fonts_Room, room);
}

// The blank is tested first, so the width lists never decide it. Next comes the list entry, where
// zero counts as no entry, then the rule on fontWidth. font3 reads widthList, as font1 does. With
// fontWidth 14, upToLowDiff 4 and text_scale 0.5, glyph 30 without an entry gives (14 - 4) * 0.5 =
// 5.
float ImageText::GetFontWidth(std::int32_t index) const {
    if (index == blankIndex) return blankWidth * text_scale;
    const std::vector<float>& list = fontName == "font2" ? width2List : widthList;
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)] != 0)
        return list[static_cast<size_t>(index)] * text_scale;
    // The rule follows glyph positions, not characters, so a changed
    // character set keeps it on the same slots.
    const float w = fontWidth;
    float width = w;
    // In the default character set 8, 9 and 31 are I, J and f, 12 is M, 38 is m, and 26 to 51 are
    // the lower-case letters. A listed index takes its own correction in place of upToLowDiff, so
    // i at 34 is w - 10.
    switch (index) {
        case 8:
        case 9:
        case 31:
            width = w - 5;
            break;
        case 12:
            width = w + 3;
            break;
        case 38:
            width = w + 4;
            break;
        case 34:
        case 37:
        case 66:
            width = w - 10;
            break;
        case 35:
            width = w - 8;
            break;
        default:
            if (index >= 26 && index <= 51) width = w - upToLowDiff;
    }
    return width * text_scale;
}

ImageText* ImageText::PutLine(const Display::Stage* stage, Display::DisplayObjectContainer* holder,
                              const std::string& content, float scale, std::int32_t align, float width) {
    if (!holder || !holder->node()) return nullptr;
    // A value changes in place: the old text goes first.
    for (const auto& c : holder->node()->children()) c->destroy();
    // There is no row width here, so Put leaves translating and fitting to Init, where `width`
    // arrives as `room`.
    engine::Table para{{Fonts_OffY, -14.0 * scale},
                       {Fonts_FontWidth, 14.0},
                       {Fonts_SortLayer, std::string("GroundLayer")},
                       {Fonts_SortId, 4.0},
                       {Fonts_Scale, static_cast<double>(scale)},
                       {Fonts_UpToLowDiff, 0.0},
                       {Fonts_Align, static_cast<double>(align)},
                       {Fonts_Room, static_cast<double>(width)}};
    ImageText* t = Put(stage, holder, "font1", content, para);
    // Init's fitting stops at a floor, so the line can still be too wide. Widths are proportional
    // to the scale: 125 against a `width` of 100 gives k = 0.8, and at scale 1 the offset shrinks
    // with the letters from -14 to -11.2.
    if (t && width > 0 && t->FontWidth() > width) {
        const float k = width / t->FontWidth();
        t->destroy();
        para.set(Fonts_Scale, static_cast<double>(scale * k));
        para.set(Fonts_OffY, -14.0 * scale * k);
        t = Put(stage, holder, "font1", content, para);
    }
    return t;
}

ImageText* ImageText::Put(const Display::Stage* stage, Display::DisplayObjectContainer* holder,
                          const std::string& fontName, const std::string& content, const engine::Table& Para) {
    if (!holder) return nullptr;
    engine::Node* n = stage ? stage->GetInstantiateObject("Font") : nullptr;
    auto* t = n ? n->getComponent<ImageText>() : nullptr;
    if (!t) {
        if (n) n->destroy();
        return nullptr;
    }
    holder->addChild(t, true);
    // Adopted from outside, it kept its size in the world; in a grown
    // window it takes the window's.
    if (const float k = GrownText::above(holder->node()); k != 1) t->scale(t->scale() * k);
    // Must come before Init, which stores x() and y() as the origin of the glyphs.
    t->SetFlashPostion(0, 0);
    if (Para.has(Fonts_RowWidth)) {
        // The wrapping below measures with the object's fields, so the table and the font name go
        // in before the text is broken into rows.
        t->ReadPara(Para);
        t->fontName = fontName;
        const float scale = t->text_scale;
        const std::string shown = duolink::i18n::tr(content);
        const float grow = t->grow();
        std::string rows =
            shown == content && grow == 1 ? t->WrapAtSpaces(content) : t->fitWrapped(content, shown, grow);
        // Init reads Para again, and a scale there replaces the fitted one; this ratio lets Init
        // restore it. A scale of 0.5 fitted down to 0.47 is kept as 0.94.
        t->fitFactor_ = scale > 0 ? t->text_scale / scale : 1;
        t->prepared_ = true;
        if (grow != 1) {
            engine::Table grown = Para;
            // fitWrapped has multiplied rowHeight by `grow`, and a row height in Para would set it
            // back, so Init gets a copy of the table with the grown value: 25 at 1.5 becomes 37.5.
            grown.set(Fonts_RowHeight, static_cast<double>(t->rowHeight));
            t->Init(fontName, rows, grown);
        } else {
            t->Init(fontName, rows, Para);
        }
    } else {
        t->Init(fontName, content, Para);
    }
    return t;
}

// The search starts at `n` itself and stops at the first mark, so nested factors are not
// multiplied together.
float GrownText::above(const engine::Node* n) {
    for (; n; n = n->parent())
        if (const auto* g = n->getComponent<GrownText>()) return g->factor;
    return 1;
}

// Divides out what the surrounding subtree already adds: a text scale of 1.5 inside a factor of
// 1.5 leaves 1.
float ImageText::grow() const { return duolink::settings::textScale() / GrownText::above(node()); }

ImageText::Extent ImageText::Measure(const std::string& content) const {
    Extent e;
    // Fitting measures the same text repeatedly, so characters outside the set count as blanks
    // here without a report.
    for (const std::vector<FontUO>& row : layoutRows(content, false)) {
        float w = 0;
        for (const FontUO& f : row) w += f.width;
        e.width = std::max(e.width, w);
        ++e.rows;
    }
    return e;
}

// The source is measured before text_scale grows, because its rows at the usual size are the
// limit. rowWidth does not grow: forty letters of width 10 in a row of 500 become 600 at `grow`
// 1.5 and break into two rows, and three steps of 0.94 bring them to about 498 and back to one
// row.
void ImageText::fitToSource(const std::string& source, const std::string& shown, float grow) {
    const Extent want = Measure(source);
    const float width = std::max(want.width * grow, room);
    text_scale *= grow;
    // The floor is tested before each step, so the last one may end just below it: at most twelve
    // steps, to about 0.476 of the grown scale. The text is then laid out even if it is still too
    // large.
    const float floor = text_scale * 0.5f;
    for (Extent got = Measure(shown); text_scale > floor && (got.width > width + 0.5f || got.rows > want.rows);
         got = Measure(shown))
        text_scale *= 0.94f;
}

std::string ImageText::fitWrapped(const std::string& source, const std::string& shown, float grow) {
    // Taken before growing, unlike in fitToSource, so larger text may shrink to about half its
    // ungrown scale.
    const float floor = text_scale * 0.5f;
    // Larger text: the rows grow with the letters, and the source's rows
    // are counted at the larger size.
    text_scale *= grow;
    rowHeight *= grow;
    const Extent want = Measure(WrapAtSpaces(source));
    const float room = std::max(want.width, rowWidth);
    std::string rows = WrapAtSpaces(shown);
    for (Extent got = Measure(rows); text_scale > floor && (got.width > room + 0.5f || got.rows > want.rows);
         got = Measure(rows)) {
        text_scale *= 0.94f;
        // Smaller letters let more words onto a row, so the old breaks no longer hold and are
        // worked out afresh from the unbroken text.
        rows = WrapAtSpaces(shown);
    }
    return rows;
}

std::string ImageText::WrapAtSpaces(const std::string& content) const {
    auto width = [this](const std::vector<char32_t>& word) {
        float w = 0;
        for (char32_t c : word) {
            const std::int32_t i = glyphAt(c);
            w += GetFontWidth(i < 0 ? blankIndex : i);
        }
        return w;
    };
    const float space = width({U' '});
    std::string out;
    std::vector<char32_t> word;
    float row = 0;
    // `joined`: the word follows the last without a space (text written
    // without spaces, where a row may break between any two characters).
    auto put = [&](bool joined) {
        if (word.empty()) return;
        const float w = width(word);
        const float gap = joined ? 0 : space;
        // Reaching rowWidth exactly already breaks, since layoutRows closes a row at that point.
        // With rowWidth 100, a row of 60 and a space of 8, a word of 31 stays and one of 32 moves
        // down.
        if (row > 0 && row + gap + w >= rowWidth) {
            out += '@';
            row = 0;
        } else if (row > 0 && !joined) {
            out += ' ';
            row += space;
        }
        out += engine::encodeUtf8(word);
        row += w;
        word.clear();
    };
    bool joined = false;
    for (char32_t c : engine::decodeUtf8(content)) {
        if (c == U' ') {
            put(joined);
            joined = false;
        } else if (c == U'@') {
            put(joined);
            out += '@';
            row = 0;
            joined = false;
        } else if (duolink::i18n::breaksAnywhere(c)) {
            // Such a character is a word of its own; closing punctuation
            // stays with the character before it.
            const bool closing = c == U'，' || c == U'。' || c == U'！' || c == U'？' || c == U'：' ||
                                 c == U'、' || c == U'）' || c == U'；';
            if (closing) {
                // Never the first of a row: it follows what is already placed.
                if (word.empty()) {
                    // The mark goes straight to the output without a width test. If it fills the
                    // row, layoutRows closes the row after it, and the at sign put before the next
                    // word then adds no empty row.
                    const std::int32_t i = glyphAt(c);
                    engine::appendUtf8(out, c);
                    row += GetFontWidth(i < 0 ? blankIndex : i);
                } else {
                    word.push_back(c);
                }
                continue;
            }
            put(joined);
            joined = row > 0 || !out.empty();
            word.push_back(c);
            put(joined);
            joined = true;
        } else {
            // Latin after a run of such characters joins the run without a space.
            word.push_back(c);
        }
    }
    // The last word has no space or at sign after it to place it.
    put(joined);
    return out;
}

engine::Template ImageText::GetFontType(std::int32_t index) const {
    // Only font3 falls back to fontList when its own list is empty; font2 does not.
    const std::vector<engine::Template>& list =
        fontName == "font2" ? font2List : fontName == "font3" && !font3List.empty() ? font3List : fontList;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
    return list[static_cast<size_t>(index)];
}

std::int32_t ImageText::glyphAt(char32_t c) const {
    // The decoded set is kept because this runs for each character measured. Comparing the whole
    // string catches a direct write to the public fontMode. The result counts characters, not
    // bytes, and a repeated character gives its first position.
    if (modeDecodedFrom_ != fontMode) {
        modeChars_ = engine::decodeUtf8(fontMode);
        modeDecodedFrom_ = fontMode;
    }
    auto at = std::find(modeChars_.begin(), modeChars_.end(), c);
    return at == modeChars_.end() ? -1 : static_cast<std::int32_t>(at - modeChars_.begin());
}

std::int32_t ImageText::indexOf(char32_t c, bool alwaysReport) const {
    if (const std::int32_t i = glyphAt(c); i >= 0) return i;
    if (alwaysReport)
        engine::Log::info(kCharNotFound);
    else
        Display::Stage::Trace(kCharNotFound, true);
    return blankIndex;
}

// The character that reaches rowWidth stays in its row, so a row can be wider than the limit: at
// rowWidth 100, letters of 30 close after the fourth, at 120.
std::vector<std::vector<FontUO>> ImageText::layoutRows(const std::string& content, bool report) const {
    std::vector<std::vector<FontUO>> rows;
    std::vector<FontUO> row;
    float s = 0;
    for (char32_t c : engine::decodeUtf8(content)) {
        if (c == U'@') {
            // Several at signs in a row make no empty rows.
            if (!row.empty()) rows.push_back(std::move(row));
            row.clear();
            s = 0;
            continue;
        }
        FontUO f;
        if (report) {
            f.index = indexOf(c, false);
        } else {
            const std::int32_t i = glyphAt(c);
            f.index = i < 0 ? blankIndex : i;
        }
        f.width = GetFontWidth(f.index);
        row.push_back(f);
        s += f.width;
        if (s >= rowWidth) {
            rows.push_back(std::move(row));
            row.clear();
            s = 0;
        }
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

void ImageText::Init(const std::string& fontName_, const std::string& content, const engine::Table& Para) {
    ReadPara(Para);
    fontName = fontName_;
    std::string shown = content;
    // Put's result serves one call only: the flag and the factor are cleared, so a later Init
    // translates and fits its own text.
    if (prepared_) {
        text_scale *= fitFactor_;
        prepared_ = false;
        fitFactor_ = 1;
    } else {
        shown = duolink::i18n::tr(content);
        const float grow = this->grow();
        if (shown != content || grow != 1) fitToSource(content, shown, grow);
    }
    text = shown;
    initX = x();
    initY = y();

    const std::vector<std::vector<FontUO>> rows = layoutRows(shown, true);
    for (const std::vector<FontUO>& r : rows) {
        float w = 0;
        for (const FontUO& f : r) w += f.width;
        maxWidth = std::max(maxWidth, w);
    }
    for (size_t r = 0; r < rows.size(); ++r) SetRowFont(static_cast<int>(r), rows[r]);
    fontRows = static_cast<float>(rows.size());
}

// Glyphs are first set out rightwards from offX, each centred on its own width, since the row's
// width is known only after the last one.
void ImageText::placeRow(int row, const std::vector<FontUO>& Arrs, bool centreRow, bool aligned) {
    if (!node()) return;
    const DisplayObject* par = parent();
    float dy = initY + offY;
    if (centreRow) dy += rowHeight * static_cast<float>(row) + rowHeight / 2;
    const float sceneY = CoordinateSystem::FlashYToSceneY(par, dy) / 100;

    std::vector<engine::Node*> glyphs;
    float px = offX;
    for (const FontUO& f : Arrs) {
        engine::Template t = GetFontType(f.index);
        engine::Node* g = t ? t.instantiate(node()) : nullptr;
        if (g) {
            if (!sortLayer.empty())
                for (engine::Renderer* r : g->getComponentsInChildren<engine::Renderer>()) {
                    r->sortingLayerName = sortLayer;
                    r->sortingOrder = sortId;
                }
            if (text_scale != 1) g->setLocalScale({text_scale, text_scale, text_scale});
            const float sceneX = CoordinateSystem::FlashXToSceneX(par, px + f.width / 2 + initX) / 100;
            g->setLocalPosition({sceneX, sceneY, 0});
            glyphs.push_back(g);
        }
        // The position advances even when no glyph was made, so a blank or a missing template
        // leaves a gap of its width.
        px += f.width;
    }
    // The shift is divided by 100 like the positions. A centred row 120 wide moves left by 0.6,
    // putting its middle at offX; right alignment moves it by 1.2, putting its end there.
    if (!aligned || align == alignLeft) return;
    const float rowW = px - offX;
    float shift = 0;
    if (align == alignCenter)
        shift = rowW / 2 / 100;
    else if (align == alignRight)
        shift = rowW / 100;
    for (engine::Node* g : glyphs) {
        engine::Vec3 p = g->localPosition();
        g->setLocalPosition({p.x - shift, p.y, p.z});
    }
}

}  // namespace Corvane::Core::Fonts
