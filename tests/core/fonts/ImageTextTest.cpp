#include <string>
#include <vector>

#include "support/DisplayFixture.h"
#include "core/display/Sprite.h"
#include "core/fonts/ImageText.h"
#include "core/fonts/MoveImageTxt.h"
#include "i18n/Language.h"
#include "engine/render/Renderer.h"

using namespace Corvane::Core::Display;
using namespace Corvane::Core::Fonts;
using Corvane::Core::Utils::FrameworkFlags;

namespace {

// A laid-out glyph read back from the scene: its character (the node name)
// and its centre relative to the text, in design units (y down).
struct Placed {
    std::string ch;
    float x, y;
};

class ImageTextTest : public DisplayFixture {
protected:
    // The base set-up comes first because it provides the stage that the holder is added to.
    void SetUp() override {
        DisplayFixture::SetUp();
        holder = make<Sprite>("holder");
        stage->addChild(holder);
        holder->SetFlashPostion(200, 100);
    }

    // Glyph templates that build a node named after their character, with a
    // renderer so layer and order can be seen.
    static std::vector<engine::Template> glyphs(const std::string& prefix = {}) {
        std::vector<engine::Template> list;
        for (char c : ImageText::kDefaultFontMode) {
            std::string name = prefix + std::string(1, c);
            list.emplace_back(name, [name](engine::Node* parent) {
                engine::Node* n = engine::Node::create(name, parent);
                n->addComponent<engine::SpriteRenderer>();
                return n;
            });
        }
        return list;
    }

    template <class T = ImageText>
    T* makeText(DisplayObjectContainer* parent = nullptr) {
        T* t = make<T>("text");
        t->fontList = glyphs();
        t->font2List = glyphs("2");
        t->fontWidth = 15;
        (parent ? parent : holder)->addChild(t);
        return t;
    }

    // Undoes the scene scale of 100 and turns y downwards. Children come in the order they were
    // created, which is the reading order of the text.
    static std::vector<Placed> placed(const ImageText* t) {
        std::vector<Placed> out;
        for (auto& c : t->node()->children()) {
            engine::Vec3 p = c->localPosition();
            out.push_back({c->name(), p.x * 100, -p.y * 100});
        }
        return out;
    }

    static std::string textOf(const std::vector<Placed>& ps) {
        std::string s;
        for (auto& p : ps) s += p.ch;
        return s;
    }

    Sprite* holder = nullptr;
};

// The blank takes 8, and the small m takes 19, four more than the base of 15. With
// upToLowdifference at 0 the other small letters keep the full width, so the sum is 7 * 15 + 8 +
// 19 = 132.
TEST_F(ImageTextTest, BackMenuLaysOutWithTheWidthRule) {
    ImageText* t = makeText();
    t->Init("font1", "Back menu", {{"upToLowdifference", 0}, {"align", ImageText::alignLeft}});
    std::vector<Placed> ps = placed(t);
    ASSERT_EQ(textOf(ps), "Back menu");
    const float widths[] = {15, 15, 15, 15, 8, 19, 15, 15, 15};
    float left = 0;
    for (size_t i = 0; i < ps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(ps[i].x, left + widths[i] / 2);
        EXPECT_FLOAT_EQ(ps[i].y, 12.5f);  // half a row pitch down
        left += widths[i];
    }
    EXPECT_FLOAT_EQ(t->FontWidth(), 132);
    EXPECT_FLOAT_EQ(t->FontHeight(), 25);
}

// Widths are worked out first and then scaled: 'a' is (20 - 4) * 2 = 32, 'm' is (20 + 4) * 2 = 48
// and the blank is 6 * 2 = 12. A width list entry replaces the rule, so 11 gives 22.
TEST_F(ImageTextTest, GlyphWidthsByIndexListAndFont) {
    ImageText* t = makeText();
    t->ReadPara({{"fontWidth", 20}, {"upToLowdifference", 4}, {"scale", 2}, {"blankWidth", 6}});
    // Zero in a list means no width of its own, and the rule applies.
    t->widthList.assign(68, 0);
    t->widthList[0] = 11;  // "A" has its own width in font1
    t->width2List.assign(68, 0);
    t->width2List[1] = 13;
    t->widthList[67] = 99;  // the blank ignores the list
    struct Case {
        const char* font;
        char ch;
        float width;
    };
    // font2 reads only its own list: its 'B' is 13 * 2 = 26, and its 'A' falls back to the rule
    // although font1 has an entry. font3 uses the first list, like font1.
    const Case cases[] = {
        {"font1", 'I', 30}, {"font1", 'J', 30}, {"font1", 'f', 30}, {"font1", 'M', 46}, {"font1", 'm', 48},
        {"font1", 'i', 20}, {"font1", 'l', 20}, {"font1", ':', 20}, {"font1", 'j', 24}, {"font1", 'a', 32},
        {"font1", 'z', 32}, {"font1", 'Z', 40}, {"font1", '0', 40}, {"font1", '?', 40}, {"font1", ' ', 12},
        {"font1", 'A', 22}, {"font1", 'B', 40}, {"font2", 'A', 40}, {"font2", 'B', 26}, {"font3", 'A', 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.ch);
        t->fontName = c.font;
        auto index = static_cast<std::int32_t>(ImageText::kDefaultFontMode.find(c.ch));
        EXPECT_FLOAT_EQ(t->GetFontWidth(index), c.width);
    }
    // Out of range: the rule, and no glyph.
    t->fontName = "font1";
    // An index beyond the characters gets the plain width, 20 * 2 = 40, without reading a list.
    EXPECT_FLOAT_EQ(t->GetFontWidth(200), 40);
    EXPECT_FALSE(t->GetFontType(68));
    EXPECT_FALSE(t->GetFontType(-1));
    EXPECT_EQ(t->GetFontType(0).name(), "A");
    t->fontName = "font2";
    EXPECT_EQ(t->GetFontType(0).name(), "2A");
}

// The row closes after the glyph that reaches the limit, here 28 * 15 = 420. The text's width is
// that of its widest row, not of the last one.
TEST_F(ImageTextTest, RowsCloseAtTheRowWidth) {
    ImageText* t = makeText();
    t->Init("font1", std::string(30, 'A'), {{"rowWidth", 420}, {"align", ImageText::alignLeft}});
    std::vector<Placed> ps = placed(t);
    ASSERT_EQ(ps.size(), 30u);
    EXPECT_FLOAT_EQ(ps[27].y, 12.5f);  // the 28th glyph reaches 420 and closes the row
    EXPECT_FLOAT_EQ(ps[27].x, 412.5f);
    EXPECT_FLOAT_EQ(ps[28].y, 37.5f);  // the 29th starts the second row at the left
    EXPECT_FLOAT_EQ(ps[28].x, 7.5f);
    EXPECT_FLOAT_EQ(t->fontRows, 2);
    EXPECT_FLOAT_EQ(t->FontWidth(), 420);
    EXPECT_FLOAT_EQ(t->FontHeight(), 50);
}

// An at sign ends a row only if the row has glyphs. Leading, trailing and doubled signs therefore
// add nothing, and a text made up of them has no rows.
TEST_F(ImageTextTest, AtSignsBreakRowsWithoutEmptyRows) {
    struct Case {
        const char* text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"A@@B", {"A", "B"}}, {"@AB@", {"AB"}}, {"A@B@C", {"A", "B", "C"}}, {"@@", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ImageText* t = makeText();
        t->Init("font1", c.text, {});
        std::vector<std::string> rows;
        for (const Placed& p : placed(t)) {
            // Gets the row back from the height: 12.5 is row 0 and 37.5 is row 1. A skipped row
            // would show up as an empty string.
            auto r = static_cast<size_t>((p.y - 12.5f) / 25);
            if (rows.size() <= r) rows.resize(r + 1);
            rows[r] += p.ch;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_FLOAT_EQ(t->fontRows, static_cast<float>(c.rows.size()));
        t->Dispose();
    }
}

// Wrapping puts the row breaks between words, measured with the glyph
// widths ("A" 15, blank 8), so the layout's own break at the row width never
// splits a word; only a word wider than a row still breaks inside.
TEST_F(ImageTextTest, WrapAtSpacesBreaksRowsBetweenWords) {
    struct Case {
        const char* text;
        const char* wrapped;
        std::vector<std::string> rows;
    };
    // "AAA AAA" measures 45 + 8 + 45 = 98 and fits into 100, but a third word does not. Runs of
    // blanks shrink to one and trailing blanks disappear. Eight letters need 120, so the layout
    // splits them after the seventh, at 105.
    const Case cases[] = {
        {"AAAA AAAA", "AAAA@AAAA", {"AAAA", "AAAA"}},
        {"AAA AAA AAA", "AAA AAA@AAA", {"AAA AAA", "AAA"}},
        {"AA  AA   ", "AA AA", {"AA AA"}},
        {"AA@AA AAAAAAAA", "AA@AA@AAAAAAAA", {"AA", "AA", "AAAAAAA", "A"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ImageText* t = makeText();
        const engine::Table para{{"rowWidth", 100}, {"align", ImageText::alignLeft}};
        // WrapAtSpaces measures against the row width, so the parameters have to be read before it
        // is called.
        t->ReadPara(para);
        const std::string wrapped = t->WrapAtSpaces(c.text);
        EXPECT_EQ(wrapped, c.wrapped);
        t->Init("font1", wrapped, para);
        std::vector<std::string> rows;
        for (const Placed& p : placed(t)) {
            auto r = static_cast<size_t>((p.y - 12.5f) / 25);
            if (rows.size() <= r) rows.resize(r + 1);
            rows[r] += p.ch;
        }
        EXPECT_EQ(rows, c.rows);
        t->Dispose();
    }
}

// offX is the left edge, the middle or the right edge of each row, depending on the alignment.
// Centred, the 30 wide row starts at 100 - 15 = 85, and its first glyph has its centre at 92.5.
TEST_F(ImageTextTest, EachRowAlignsOnOffX) {
    // Rows "AB" (30 wide) and "ABCD" (60 wide), offsets x 100 and y 10.
    struct Case {
        int align;
        float firstRow0, firstRow1;  // centre of each row's first glyph
    };
    const Case cases[] = {
        {ImageText::alignLeft, 107.5f, 107.5f},
        {ImageText::alignCenter, 92.5f, 77.5f},
        {ImageText::alignRight, 77.5f, 47.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        ImageText* t = makeText();
        t->Init("font1", "AB@ABCD", {{"align", c.align}, {"offX", 100}, {"offY", 10}});
        std::vector<Placed> ps = placed(t);
        ASSERT_EQ(ps.size(), 6u);
        EXPECT_FLOAT_EQ(ps[0].x, c.firstRow0);
        EXPECT_FLOAT_EQ(ps[2].x, c.firstRow1);
        // The fourth glyph of the second row lies three widths of 15 to the right of the first.
        EXPECT_FLOAT_EQ(ps[5].x, c.firstRow1 + 45);
        EXPECT_FLOAT_EQ(ps[0].y, 22.5f);
        EXPECT_FLOAT_EQ(ps[2].y, 47.5f);
        t->Dispose();
    }
}

// '#' has no glyph and takes the blank's place and its width of 8, so the B keeps its distance: 15
// + 8 + 7.5. The log line appears only in debug mode.
TEST_F(ImageTextTest, UnknownCharactersAreBlanks) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        FrameworkFlags::IsDebug = debug;
        logLines.clear();
        ImageText* t = makeText();
        t->Init("font1", "A#B", {{"align", ImageText::alignLeft}});
        std::vector<Placed> ps = placed(t);
        EXPECT_EQ(textOf(ps), "A B");
        ASSERT_EQ(ps.size(), 3u);
        EXPECT_FLOAT_EQ(ps[2].x, 15 + 8 + 7.5f);
        EXPECT_EQ(logged(ImageText::kCharNotFound), debug);
        t->Dispose();
    }
}

TEST_F(ImageTextTest, GlyphsTakeLayerOrderAndScale) {
    ImageText* t = makeText();
    t->Init("font2", "AB",
            {{"sortLayer", "UI"}, {"sortId", 7}, {"scale", 0.5}, {"align", ImageText::alignLeft}});
    std::vector<Placed> ps = placed(t);
    EXPECT_EQ(textOf(ps), "2A2B");
    // The scale applies to the spacing as well as to the node: each glyph is 7.5 wide, and the
    // second has its centre at 11.25.
    EXPECT_FLOAT_EQ(ps[1].x, 7.5f + 3.75f);
    for (auto& c : t->node()->children()) {
        auto* r = c->getComponent<engine::SpriteRenderer>();
        EXPECT_EQ(r->sortingLayerName, "UI");
        EXPECT_EQ(r->sortingOrder, 7);
        EXPECT_FLOAT_EQ(c->localScale().x, 0.5f);
    }
    // Without a layer the templates' own stays.
    ImageText* plain = makeText();
    plain->Init("font1", "A", {});
    EXPECT_EQ(plain->node()->child(0)->getComponent<engine::SpriteRenderer>()->sortingLayerName, "Default");
    EXPECT_FLOAT_EQ(plain->node()->child(0)->localScale().x, 1);
}

// Under the stage the glyphs go through the stage's centred mapping, and
// the text's own position counts once more.
TEST_F(ImageTextTest, PlacementUsesTheParentRelativeMapping) {
    ImageText* t = makeText(stage);
    t->SetFlashPostion(10, 20);
    t->Init("font1", "A", {{"align", ImageText::alignLeft}});
    engine::Vec3 p = t->node()->child(0)->localPosition();
    // The stage's origin is the centre of the 800 by 480 design area and its y runs upwards, hence
    // the 400 and the 240.
    EXPECT_FLOAT_EQ(p.x * 100, 10 + 7.5f - 400);
    EXPECT_FLOAT_EQ(p.y * 100, 240 - (20 + 12.5f));
    // Init keeps the position the text had, not that of a glyph.
    EXPECT_FLOAT_EQ(t->initX, 10);
    EXPECT_FLOAT_EQ(t->initY, 20);
}

TEST_F(ImageTextTest, TickerScrollsAndWrapsRound) {
    FrameworkFlags::IsDebug = false;
    auto* t = makeText<MoveImageTxt>();
    // 20 glyphs of 15: 300 wide. Lower case is raised; the at sign is no
    // break here but an unknown character, reported even outside debug.
    t->Init("font1", std::string(19, 'a') + "@", {{"textshowwidth", 120}, {"offY", 4}});
    std::vector<Placed> ps = placed(t);
    ASSERT_EQ(ps.size(), 20u);
    EXPECT_EQ(ps[0].ch, "A");
    EXPECT_EQ(ps[19].ch, " ");
    EXPECT_FLOAT_EQ(ps[0].x, 7.5f);  // one row, not aligned
    EXPECT_FLOAT_EQ(ps[0].y, 4);     // no half-row offset
    EXPECT_TRUE(logged(ImageText::kCharNotFound));
    EXPECT_FLOAT_EQ(t->FontWidth(), 15 * 19 + 8);
    // Half the visible width plus the whole text: the ticker moves on until the text has passed
    // the left edge, here at -60 - 293 = -353.
    EXPECT_FLOAT_EQ(t->min_x, -60 - t->FontWidth());

    MoveImageTxt* wide = makeText<MoveImageTxt>();
    wide->Init("font1", std::string(20, 'A'), {{"textshowwidth", 120}});
    EXPECT_FLOAT_EQ(wide->min_x, -360);
    float lowest = 0;
    float last = 0;
    int steps = 0;
    // The text starts at 0 and moves left, so the first positive x marks the wrap. The frame limit
    // ends the loop even if no wrap happens.
    for (int f = 0; f < 2000 && wide->x() <= 0; ++f) {
        frame();
        if (wide->x() != last) ++steps;
        // A frame may leave the text where it is, move it one unit to the left or send it back to
        // 60, half the visible width.
        EXPECT_TRUE(wide->x() == last || wide->x() == last - 1 || wide->x() == 60) << wide->x();
        last = wide->x();
        if (last <= 0) lowest = std::min(lowest, last);
    }
    EXPECT_FLOAT_EQ(wide->x(), 60);
    EXPECT_FLOAT_EQ(lowest, -360);
    // 360 single steps lead from 0 to -360, and the jump to 60 is one more.
    EXPECT_EQ(steps, 361);

    wide->Dispose();
    // Disposing also ends the per-frame movement, at once and without waiting for another frame.
    EXPECT_FALSE(wide->isFrameRunning());
}

}  // namespace

// Text written without spaces breaks between any two characters, but
// closing punctuation never starts a row; Latin words keep their spaces.
TEST_F(ImageTextTest, WrapBreaksBetweenHanCharactersButNotBeforeClosingPunctuation) {
    struct Case {
        const char* text;
        const char* wrapped;
    };
    const Case cases[] = {
        {"中文字中文字！", "中文@字中@文字！"},
        {"中文！字", "中文！@字"},
        {"AA 中文", "AA@中文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ImageText* t = makeText();
        t->fontMode = ImageText::kDefaultFontMode + "中文字！";
        t->widthList.assign(68, 0);
        t->widthList.insert(t->widthList.end(), {20, 20, 20, 10});
        t->ReadPara({{"rowWidth", 50}, {"align", ImageText::alignLeft}});
        EXPECT_EQ(t->WrapAtSpaces(c.text), c.wrapped);
        t->Dispose();
    }
}

// A translation keeps to the room its English text took, unless its holder
// gives it more; an English text is never touched.
TEST_F(ImageTextTest, TranslationsKeepToTheirSourcesRoom) {
    ImageText* en = makeText();
    en->Init("font1", "Classic", {{"align", ImageText::alignLeft}});
    const float english = en->FontWidth();
    EXPECT_EQ(en->text, "Classic");
    EXPECT_FLOAT_EQ(en->text_scale, 1);

    duolink::i18n::setLanguage("de");
    ImageText* tight = makeText();
    tight->Init("font1", "Classic", {{"align", ImageText::alignLeft}});
    ImageText* roomy = makeText();
    roomy->Init("font1", "Classic", {{"align", ImageText::alignLeft}, {"room", 500}});
    duolink::i18n::setLanguage("en");

    EXPECT_EQ(tight->text, "Klassisch");
    EXPECT_LT(tight->text_scale, 1);
    EXPECT_LE(tight->FontWidth(), english + 0.5f);
    EXPECT_EQ(roomy->text, "Klassisch");
    EXPECT_FLOAT_EQ(roomy->text_scale, 1);
    EXPECT_GT(roomy->FontWidth(), english);
}
