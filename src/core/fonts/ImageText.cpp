/*
 * Turns a string into rows of glyph nodes. Init loads the parameters, cuts the text into rows of
 * index and width pairs, and placeRow creates a node for each pair and shifts the row to suit
 * align. Put is the way in from outside: it creates the object, attaches it to its holder and runs
 * Init, breaking the text between words first when a row width is given. The fields set by
 * ReadPara steer measuring and placing alike, so they have to be in place before either starts.
 */
#include "core/fonts/ImageText.h"

#include <algorithm>

#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace Corvane::Core::Fonts {

using Utils::Geom::CoordinateSystem;

namespace {

// A missing key gives back the current value, which lets ReadPara be called repeatedly with
// partial tables.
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
}

// Tries three sources in order: the blank width, a non-zero entry in the font's width list, then a
// rule based on fontWidth. With fontWidth 20, upToLowDiff 4, scale 1 and no list entry, index 30
// gives 16 and index 31 gives 15.
float ImageText::GetFontWidth(std::int32_t index) const {
    if (index == blankIndex) return blankWidth * text_scale;
    const std::vector<float>& list = fontName == "font2" ? width2List : widthList;
    // A zero entry counts as not measured and falls through to the rule below.
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)] != 0)
        return list[static_cast<size_t>(index)] * text_scale;
    // The rule follows glyph positions, not characters, so a changed
    // character set keeps it on the same slots.
    const float w = fontWidth;
    float width = w;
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
            // Indices 31, 34, 35, 37 and 38 also lie in this range, but their own cases win, so
            // upToLowDiff is not taken off them as well.
            if (index >= 26 && index <= 51) width = w - upToLowDiff;
    }
    return width * text_scale;
}

ImageText* ImageText::Put(const Display::Stage* stage, Display::DisplayObjectContainer* holder,
                          const std::string& fontName, const std::string& content, const engine::Table& Para) {
    if (!holder) return nullptr;
    engine::Node* n = stage ? stage->GetInstantiateObject("Font") : nullptr;
    auto* t = n ? n->getComponent<ImageText>() : nullptr;
    if (!t) {
        // A node without an ImageText component is of no use here and would otherwise stay in the
        // scene.
        if (n) n->destroy();
        return nullptr;
    }
    // Attaching and positioning come before Init, because Init stores x() and y() as the layout
    // origin and placeRow converts coordinates according to the parent.
    holder->addChild(t, true);
    t->SetFlashPostion(0, 0);
    if (Para.has(Fonts_RowWidth)) {
        // WrapAtSpaces measures with the fields, so the table is read ahead of it. Init reads the
        // same table again and arrives at the same values.
        t->ReadPara(Para);
        t->Init(fontName, t->WrapAtSpaces(content), Para);
    } else {
        t->Init(fontName, content, Para);
    }
    return t;
}

// Collects a word, then decides whether it joins the row or starts a new one. With letters 10
// wide, a space of 8 and rowWidth 50, "AB CD EF" becomes "AB CD@EF": the second word brings the
// row to 48, the third would make it 76.
std::string ImageText::WrapAtSpaces(const std::string& content) const {
    auto width = [this](const std::string& word) {
        float w = 0;
        for (char c : word) {
            // Looked up directly rather than through indexOf, so an unknown character is measured
            // as a blank without being reported.
            const std::size_t i = fontMode.find(c);
            w += GetFontWidth(i == std::string::npos ? blankIndex : static_cast<std::int32_t>(i));
        }
        return w;
    };
    const float space = width(" ");
    std::string out, word;
    float row = 0;
    auto put = [&] {
        // Leading, trailing and repeated spaces end here with no word to place, so they vanish
        // from the result.
        if (word.empty()) return;
        const float w = width(word);
        // Reaching rowWidth exactly counts as too wide, matching Init, which closes a row at that
        // same sum. The first word of a row is exempt, or an overlong word would get a needless
        // break before it.
        if (row > 0 && row + space + w >= rowWidth) {
            out += '@';
            row = 0;
        } else if (row > 0) {
            out += ' ';
            row += space;
        }
        out += word;
        row += w;
        word.clear();
    };
    for (char c : content) {
        if (c == ' ') {
            put();
        } else if (c == '@') {
            put();
            out += '@';
            row = 0;
        } else {
            word += c;
        }
    }
    // The last word has no space after it to trigger this.
    put();
    return out;
}

engine::Template ImageText::GetFontType(std::int32_t index) const {
    const std::vector<engine::Template>& list = fontName == "font2" ? font2List : fontList;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
    return list[static_cast<size_t>(index)];
}

// An unknown character takes the blank index, so it still occupies room in the row.
std::int32_t ImageText::indexOf(char c, bool alwaysReport) const {
    size_t at = fontMode.find(c);
    if (at != std::string::npos) return static_cast<std::int32_t>(at);
    if (alwaysReport)
        engine::Log::info(kCharNotFound);
    else
        Display::Stage::Trace(kCharNotFound, true);
    return blankIndex;
}

void ImageText::Init(const std::string& fontName_, const std::string& content, const engine::Table& Para) {
    ReadPara(Para);
    fontName = fontName_;
    text = content;
    initX = x();
    initY = y();

    std::vector<std::vector<FontUO>> rows;
    std::vector<FontUO> row;
    float s = 0;
    for (char c : content) {
        if (c == '@') {
            // Several at signs in a row make no empty rows.
            if (!row.empty()) rows.push_back(std::move(row));
            // A moved-from vector has unspecified contents, so it is cleared before being filled
            // again.
            row.clear();
            s = 0;
            continue;
        }
        FontUO f;
        f.index = indexOf(c, false);
        f.width = GetFontWidth(f.index);
        row.push_back(f);
        s += f.width;
        maxWidth = std::max(maxWidth, s);
        // The glyph that reaches the limit stays in the row. With glyphs 20 wide and rowWidth 50,
        // a row closes after three glyphs at 60.
        if (s >= rowWidth) {
            rows.push_back(std::move(row));
            row.clear();
            s = 0;
        }
    }
    if (!row.empty()) rows.push_back(std::move(row));

    for (size_t r = 0; r < rows.size(); ++r) SetRowFont(static_cast<int>(r), rows[r]);
    fontRows = static_cast<float>(rows.size());
}

// Walks px along the row, centring each glyph in its own width, and aligns afterwards when the
// full width is known.
void ImageText::placeRow(int row, const std::vector<FontUO>& Arrs, bool centreRow, bool aligned) {
    if (!node()) return;
    const DisplayObject* par = parent();
    float dy = initY + offY;
    // Gives the middle of the row: at rowHeight 25, row 1 lies 37.5 below the starting height.
    if (centreRow) dy += rowHeight * static_cast<float>(row) + rowHeight / 2;
    const float sceneY = CoordinateSystem::FlashYToSceneY(par, dy) / 100;

    std::vector<engine::Node*> glyphs;
    float px = offX;
    for (const FontUO& f : Arrs) {
        engine::Template t = GetFontType(f.index);
        engine::Node* g = t ? t.instantiate(node()) : nullptr;
        if (g) {
            // Without a layer name the renderers keep the template's sorting, and sortId is not
            // applied either.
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
        // Advances even when no glyph was created, so a missing template leaves a gap instead of
        // pulling the rest together.
        px += f.width;
    }
    if (!aligned || align == alignLeft) return;
    // Two glyphs 20 wide with offX 0 have centres at 10 and 30; centring moves them by 20 to -10
    // and 10. The shift is divided by 100 because the positions are already in scene units.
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
