// The menu strip's round buttons with high contrast (their symbols are the
// menu's own, apart from the map's round buttons measured with the other art).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
