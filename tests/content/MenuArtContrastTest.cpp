// The menu's art with high contrast: the strip's round buttons (their
// symbols are the menu's own, apart from the map's round buttons measured
// with the other art), the update view's panel and its spinner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "content/art/Canvas.h"
#include "content/art/MenuArt.h"
#include "content/art/SceneArt.h"
#include "support/Contrast.h"

using namespace duolink::content;

TEST(ContrastArtTest, TheMenuStripsRoundButtonsAreTwoTonesAtSevenToOne) {
    std::vector<testsupport::Plate> plates;
    for (StripSymbol sym : {StripSymbol::Music, StripSymbol::Sound, StripSymbol::Feedback, StripSymbol::Leaderboard,
                            StripSymbol::Settings})
        for (int frame : {0, 2})  // up and pointed at
            plates.push_back({"symbol " + std::to_string(int(sym)) + " frame " + std::to_string(frame),
                              [=](bool on) { return testsupport::sheetCell(makeRoundButtonSheet(sym, on), 3, frame); }});
    const engine::Image backdrop = makeContrastBackdrop(8, 8);
    const double bg = testsupport::luminance(backdrop.pixel(4, 4));
    for (const testsupport::Plate& p : plates) {
        SCOPED_TRACE(p.name);
        testsupport::expectContrastPlate(p.draw(true), bg);
        EXPECT_FALSE(testsupport::isContrastPlate(p.draw(false), bg));
    }
    // The "off" cross over a button: yellow in a black halo, 7:1 apart.
    const testsupport::TwoTone cross = testsupport::twoTone(makeRoundCross(true));
    EXPECT_GE(cross.ratio, 7.0);
    EXPECT_LT(cross.unclear, testsupport::kUnclearShare);
}

namespace {

// The update view's panel, cut out of the full-page picture.
engine::Image updatePanel(bool on) {
    const engine::Image page = makeUpdateBackground(on);
    const int w = kUpdatePanelWidth * kArtScale, h = kUpdatePanelHeight * kArtScale;
    const int x0 = (page.width - w) / 2, y0 = kUpdatePanelCentreY * kArtScale - h / 2;
    engine::Image out(w, h);
    for (int y = 0; y < h; ++y) std::copy_n(page.pixel(x0, y0 + y), static_cast<size_t>(w) * 4, out.pixel(0, y));
    return out;
}

// The spinner laid over a flat colour, as it shows on the panel's middle.
engine::Image over(const engine::Image& top, const std::uint8_t* under) {
    engine::Image out(top.width, top.height);
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x) {
            const std::uint8_t* p = top.pixel(x, y);
            std::uint8_t* o = out.pixel(x, y);
            const double a = p[3] / 255.0;
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(p[c] * a + under[c] * (1 - a) + 0.5);
            o[3] = 255;
        }
    return out;
}

}  // namespace

TEST(ContrastArtTest, TheUpdateViewsPanelAndSpinnerAreTwoTonesAtSevenToOne) {
    // The veil over the page is darker still than the bare backdrop.
    const engine::Image backdrop = makeContrastBackdrop(8, 8);
    const double bg = testsupport::luminance(backdrop.pixel(4, 4));
    testsupport::expectContrastPlate(updatePanel(true), bg);
    EXPECT_FALSE(testsupport::isContrastPlate(updatePanel(false), bg));
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        const engine::Image panel = updatePanel(on);
        const testsupport::TwoTone t =
            testsupport::twoTone(over(makeSpinner(on), panel.pixel(panel.width / 2, panel.height / 2)));
        if (on) {
            EXPECT_GE(t.ratio, 7.0);
            EXPECT_LT(t.unclear, testsupport::kUnclearShare);
        } else {
            EXPECT_FALSE(t.ratio >= 7.0 && t.unclear < testsupport::kUnclearShare);
        }
    }
}
