// High contrast measured on the screen: texts, tiles, round buttons and
// window panels against what they sit on, from screenshots of the game.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Image.h"
#include "support/Contrast.h"
#include "support/ScriptTest.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testsupport::contrast;
using testsupport::luminance;

class ContrastScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-contrast"; }

    engine::Image screenshot(testsupport::Game& g, const std::string& name) {
        const fs::path f = shots / (name + ".png");
        fs::remove(f);
        shot(g, name);
        step(g, "");  // the picture is written before the next state
        return engine::loadPng(f.string());
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A text's fill against what it meets: within its box, the pixels near the
// brightest are the fill; the pixels three steps out from them that are not
// fill are what the fill sits on (its outline, else the plate under it).
double textContrast(const engine::Image& img, const json& box, double scale) {
    const int x0 = std::max(0, static_cast<int>(box[0].get<double>() * scale));
    const int y0 = std::max(0, static_cast<int>(box[1].get<double>() * scale));
    const int x1 = std::min(img.width - 1, static_cast<int>(box[2].get<double>() * scale));
    const int y1 = std::min(img.height - 1, static_cast<int>(box[3].get<double>() * scale));
    double top = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) top = std::max(top, luminance(img.pixel(x, y)));
    auto isFill = [&](int x, int y) { return luminance(img.pixel(x, y)) >= top * 0.8; };
    std::vector<double> fill, around;
    for (int y = y0 + 3; y <= y1 - 3; ++y)
        for (int x = x0 + 3; x <= x1 - 3; ++x) {
            if (!isFill(x, y)) continue;
            fill.push_back(luminance(img.pixel(x, y)));
            for (auto [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}})
                if (!isFill(x + dx, y + dy)) around.push_back(luminance(img.pixel(x + dx, y + dy)));
        }
    if (fill.empty() || around.empty()) return 0;
    return contrast(median(fill), median(around));
}

// Median luminance over a window-pixel rectangle.
double areaLuminance(const engine::Image& img, int x0, int y0, int x1, int y1) {
    std::vector<double> v;
    for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.width - 1, x1); ++x) v.push_back(luminance(img.pixel(x, y)));
    return median(v);
}

TEST_F(ContrastScriptTest, TextsAndTilesReachSevenToOneWithHighContrast) {
    auto g = launch();
    ASSERT_TRUE(g->started());
    json s = step(*g, "wait 1.5\nkey F2\nwait 1.5\ntapname HighContrastBtn\nwait 0.6\n");
    ASSERT_EQ(s["settings"]["highContrast"], true);
    const engine::Image page = screenshot(*g, "contrast-settings");
    ASSERT_EQ(page.width, 1200);
    const double scale = page.width / 800.0;
    ASSERT_FALSE(s["texts"].empty());
    for (const json& t : s["texts"]) {
        const std::string text = t["text"];
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        EXPECT_GE(textContrast(page, t["box"], scale), 7.0) << text;
    }

    // Into level 1 with the keys; the tiles on the backdrop.
    s = step(*g, "key Escape\nwait 2\nkey Return\nwait 2\nkey Return\nwait 2\nkey Return\nwait 3\n");
    ASSERT_EQ(s["page"], "MainPage");
    ASSERT_TRUE(s["board"]["firstTile"].is_object());
    const engine::Image board = screenshot(*g, "contrast-board");
    const json& at = s["board"]["firstTile"];
    const int cx = static_cast<int>(at["x"].get<double>());
    const int cy = board.height - static_cast<int>(at["y"].get<double>());
    const int half = static_cast<int>(53 / 2.0 * scale);
    // The tile's body: a ring inside its edge, around the fruit.
    std::vector<double> ring;
    for (int d = -half + 4; d <= half - 4; ++d)
        for (int inset : {4, 5}) {
            ring.push_back(luminance(board.pixel(cx + d, cy - half + inset)));
            ring.push_back(luminance(board.pixel(cx - half + inset, cy + d)));
        }
    // The backdrop left of the board's first column.
    const double backdrop = areaLuminance(board, cx - half - 30, cy - half, cx - half - 10, cy + half);
    EXPECT_GE(contrast(median(ring), backdrop), 7.0);
}

// The round buttons of the menu's strip and a page's back button, and a
// window's panel with its texts, each two tones 7:1 apart; the panel's rim
// 7:1 against the veil around it.
TEST_F(ContrastScriptTest, RoundButtonsAndWindowPanelsReachSevenToOneWithHighContrast) {
    auto g = launch();
    ASSERT_TRUE(g->started());
    json s = step(*g, "wait 1.5\nkey F2\nwait 1.5\ntapname HighContrastBtn\nwait 0.6\nkey Escape\nwait 1.5\n");
    ASSERT_EQ(s["settings"]["highContrast"], true);
    ASSERT_EQ(s["page"], "MenuPage");
    const engine::Image menu = screenshot(*g, "contrast-menu");
    const double scale = menu.width / 800.0;
    auto plate = [&](const engine::Image& img, const json& at, double half) {
        const double x = at[0].get<double>() * scale, y = at[1].get<double>() * scale, r = half * scale;
        return testsupport::twoTone(img, int(x - r), int(y - r), int(x + r), int(y + r));
    };
    for (const char* name : {"MusicBtn", "SoundBtn", "FeedBackBtn", "RankBtn", "SettingsBtn"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(s["buttons"].contains(name));
        const testsupport::TwoTone t = plate(menu, s["buttons"][name], 30);
        EXPECT_GE(t.ratio, 7.0);
        EXPECT_LT(t.unclear, 0.15);
    }

    // The endless start page, then its new-game window.
    s = step(*g, "tapname ArcadeButton\nwait 1.5\n");
    ASSERT_TRUE(s["buttons"].contains("BackButton"));
    const engine::Image page = screenshot(*g, "contrast-endless");
    const testsupport::TwoTone back = plate(page, s["buttons"]["BackButton"], 26);
    EXPECT_GE(back.ratio, 7.0);
    EXPECT_LT(back.unclear, 0.15);
    s = step(*g, "tapname NewButton\nwait 1\n");
    ASSERT_FALSE(s["windows"].empty());
    const engine::Image win = screenshot(*g, "contrast-window");
    ASSERT_FALSE(s["texts"].empty());
    // The window's panel: the widest holder short of the screen (the page's
    // texts under the veil are held by the screen).
    json panel;
    auto width = [](const json& box) { return box[2].get<double>() - box[0].get<double>(); };
    for (const json& t : s["texts"]) {
        const json& h = t["holder"];
        if (width(h) < 790 && (panel.is_null() || width(h) > width(panel))) panel = h;
    }
    ASSERT_FALSE(panel.is_null());
    auto inside = [&](const json& box) {
        return box[0].get<double>() >= panel[0].get<double>() && box[2].get<double>() <= panel[2].get<double>() &&
               box[1].get<double>() >= panel[1].get<double>() && box[3].get<double>() <= panel[3].get<double>();
    };
    // The window's texts: held by its panel or by its buttons on it.
    int onPanel = 0;
    for (const json& t : s["texts"]) {
        if (!inside(t["holder"])) continue;
        ++onPanel;
        EXPECT_GE(textContrast(win, t["box"], scale), 7.0) << t["text"];
    }
    EXPECT_GE(onPanel, 3) << "the window's title, message and buttons";
    const int x0 = int(panel[0].get<double>() * scale), y0 = int(panel[1].get<double>() * scale),
              x1 = int(panel[2].get<double>() * scale), y1 = int(panel[3].get<double>() * scale);
    const testsupport::TwoTone body = testsupport::twoTone(win, x0 + 12, y0 + 12, x1 - 12, y1 - 12);
    EXPECT_GE(body.ratio, 7.0);
    EXPECT_LT(body.unclear, 0.15);
    // Across the panel's left edge at its middle: the rim, and the veil left of it.
    const int ym = (y0 + y1) / 2;
    double rim = 0;
    for (int x = x0; x < x0 + int(10 * scale); ++x) rim = std::max(rim, luminance(win.pixel(x, ym)));
    const double veil = areaLuminance(win, x0 - int(14 * scale), ym - 10, x0 - int(6 * scale), ym + 10);
    EXPECT_GE(contrast(rim, veil), 7.0);
}

}  // namespace
