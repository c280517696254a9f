// A window's panel lets its pixels go while the renderer draws its copies;
// they come back drawn for the contrast set now, also after a change.
#include <gtest/gtest.h>

#include "content/ContrastArt.h"
#include "content/WindowTemplates.h"
#include "content/art/WindowArt.h"
#include "settings/Settings.h"
#include "support/GameDataFixture.h"

namespace {

namespace settings = duolink::settings;
using namespace duolink::content;

class PanelContrastTest : public GameDataFixture {
protected:
    void setContrast(bool on) {
        settings::Settings s = settings::current();
        s.highContrast = on;
        settings::change(s);
        applyContrast();
    }
};

TEST_F(PanelContrastTest, AReleasedPanelComesBackForTheContrastSetNow) {
    setContrast(false);
    auto panel = windowPanelTexture(300, 220, true, Ribbon::Green);
    const engine::Image plain = makeWindowPanel(300, 220, kTitleBand, Ribbon::Green, false);
    const engine::Image strong = makeWindowPanel(300, 220, kTitleBand, Ribbon::Green, true);
    ASSERT_NE(plain.rgba, strong.rgba);

    struct Step {
        bool contrast;
        bool releasedBefore;
    };
    // Released before the change, and released after it.
    for (Step s : {Step{true, true}, Step{true, false}, Step{false, true}, Step{false, false}}) {
        SCOPED_TRACE(testing::Message() << "contrast " << s.contrast << ", released before " << s.releasedBefore);
        setContrast(!s.contrast);
        if (s.releasedBefore) {
            EXPECT_GT(panel->release(), 0u) << "the pixels may go";
        }
        setContrast(s.contrast);
        EXPECT_GT(panel->release(), 0u) << "still remakeable after the contrast change";
        EXPECT_FALSE(panel->resident());
        EXPECT_TRUE(panel->image().rgba == (s.contrast ? strong : plain).rgba);
        EXPECT_TRUE(panel->resident());
    }
    setContrast(false);
}

}  // namespace
