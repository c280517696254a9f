#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/display/DisplayObject.h"
#include "core/fonts/FontUO.h"
#include "engine/scene/Template.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Display {
class DisplayObjectContainer;
class Stage;
}  // namespace Corvane::Core::Display

namespace Corvane::Core::Fonts {

// Marks a subtree drawn larger as a whole under larger text (a window with
// its panel and buttons): the texts in it are laid out at their usual size
// and grow with it, not a second time.
class GrownText : public engine::Component {
public:
    float factor = 1;
    // The factor of the nearest grown subtree `n` is in, else 1.
    static float above(const engine::Node* n);
};

// Text made of glyph objects, one per character, laid out in rows that
// close at `rowWidth` or at an at sign and are aligned around `offX`.
class ImageText : public Display::DisplayObject {
public:
    static constexpr std::int32_t alignLeft = 1;
    static constexpr std::int32_t alignCenter = 2;
    static constexpr std::int32_t alignRight = 3;

    static inline const std::string Fonts_OffX = "offX";
    static inline const std::string Fonts_OffY = "offY";
    static inline const std::string Fonts_RowWidth = "rowWidth";
    static inline const std::string Fonts_RowHeight = "rowHeight";
    static inline const std::string Fonts_FontWidth = "fontWidth";
    static inline const std::string Fonts_Align = "align";
    static inline const std::string Fonts_SortLayer = "sortLayer";
    static inline const std::string Fonts_SortId = "sortId";
    static inline const std::string Fonts_Scale = "scale";
    static inline const std::string Fonts_FontMode = "fontMode";
    static inline const std::string Fonts_BlankIndex = "blankIndex";
    static inline const std::string Fonts_BlankWidth = "blankWidth";
    static inline const std::string Fonts_UpToLowDiff = "upToLowdifference";
    // The width a translated text may take where its holder has more room
    // than its English source needs (a button's face).
    static inline const std::string Fonts_Room = "room";

    static inline const std::string kDefaultFontMode =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,.!?: ";
    static inline const std::string kCharNotFound = "ERROR========== CHAR NO FIND!!!";

    // Reads the table and lays the text out under this object.
    void Init(const std::string& fontName, const std::string& content, const engine::Table& Para);
    // Each key present sets its field; the others keep theirs.
    void ReadPara(const engine::Table& Para);
    // Width of a glyph index, times `text_scale`.
    float GetFontWidth(std::int32_t index) const;
    // The text with row breaks ("@") put between words, measured with the
    // fields as they stand (call ReadPara first), so that the break at
    // `rowWidth` never falls inside a word. A word wider than a row still
    // breaks where it must.
    std::string WrapAtSpaces(const std::string& content) const;
    // A text of `fontName` made from the stage's "Font" template, put into
    // `holder` at its origin and laid out with `Para` (with a "rowWidth"
    // there the rows break between words). Null when there is no stage,
    // holder or template.
    static ImageText* Put(const Display::Stage* stage, Display::DisplayObjectContainer* holder,
                          const std::string& fontName, const std::string& content, const engine::Table& Para);
    // One line of font1 in place of what `holder` shows, at `scale`, and
    // brought down in size until it fits `width` (0: any width) whatever
    // the language.
    static ImageText* PutLine(const Display::Stage* stage, Display::DisplayObjectContainer* holder,
                              const std::string& content, float scale, std::int32_t align, float width);
    // The glyph template of the current font; empty when out of range.
    engine::Template GetFontType(std::int32_t index) const;

    // Width of the widest row and the number of rows `content` takes with
    // the fields as they stand, without laying it out.
    struct Extent {
        float width = 0;
        int rows = 0;
    };
    Extent Measure(const std::string& content) const;

    // Widest row so far.
    float FontWidth() const { return maxWidth; }
    void FontWidth(float v) { maxWidth = v; }
    float FontHeight() const { return fontRows * rowHeight; }

    std::vector<engine::Template> fontList;
    std::vector<float> widthList;
    std::vector<engine::Template> font2List;
    std::vector<float> width2List;
    // "font3": font1's shapes in plain dark brown, for the cream panels;
    // it measures with font1's widths.
    std::vector<engine::Template> font3List;
    std::string fontName;
    // The text last laid out.
    std::string text;
    float initX = 0;
    float initY = 0;
    std::string fontMode = kDefaultFontMode;
    std::int32_t blankIndex = 67;
    float rowWidth = 500;
    float offX = 0;
    float offY = 0;
    std::string sortLayer;
    std::int32_t sortId = 0;
    std::int32_t align = alignCenter;
    float text_scale = 1;
    float fontWidth = 0;
    float blankWidth = 8;
    float rowHeight = 25;
    float upToLowDiff = 4;
    float maxWidth = 0;
    float fontRows = 0;
    float room = 0;

protected:
    // The glyph index of a character, the blank when it is not in the set.
    std::int32_t indexOf(char32_t c, bool alwaysReport) const;
    // The glyph index of a character, or -1.
    std::int32_t glyphAt(char32_t c) const;
    // The rows of `content`: closed at an at sign or at `rowWidth`.
    std::vector<std::vector<FontUO>> layoutRows(const std::string& content, bool report) const;
    // A text shown in another language than its English source, or grown
    // by `grow` (larger text), keeps to the room the source took at its own
    // size, or to `room` where the holder has more: the scale comes down
    // until it does.
    void fitToSource(const std::string& source, const std::string& shown, float grow);
    // The same for rows broken between words: no more rows than the source
    // and no more width than the source or the row.
    std::string fitWrapped(const std::string& source, const std::string& shown, float grow);
    // Places one row; `centreRow` puts it at its row pitch with half a pitch
    // added (the ticker's single row sits at offY) and `aligned` applies
    // `align`.
    void SetRowFont(int row, const std::vector<FontUO>& Arrs) { placeRow(row, Arrs, true, true); }
    void placeRow(int row, const std::vector<FontUO>& Arrs, bool centreRow, bool aligned);

private:
    // What larger text asks of this text where it stands.
    float grow() const;
    // fontMode decoded, rebuilt when fontMode changes.
    mutable std::string modeDecodedFrom_;
    mutable std::vector<char32_t> modeChars_;
    // Set by Put: the text is already translated and fitted.
    bool prepared_ = false;
    float fitFactor_ = 1;
};

}  // namespace Corvane::Core::Fonts
