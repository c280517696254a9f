#pragma once

#include <array>
#include <string>

#include "core/display/SimpleButton.h"
#include "engine/scene/Template.h"
#include "pages/PageInterface.h"
#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class DisplayObjectContainer;
}

namespace duolink {

// Asks before progress is thrown away, naming what goes.
class ResetProgressWin : public WindowsBase {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void NamedControls(NamedControlList& out) const override;

    using Container = Corvane::Core::Display::DisplayObjectContainer;
    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Button> NoBtn, YesBtn;
    engine::Ref<Container> NoTxt, YesTxt, MessageTxt;

private:
    void NoHandle();
    void YesHandle();
};

// Every setting of the game on one page, each a button that changes it at
// once: music, sound, their volumes, fullscreen, language, tile set, larger
// text, high contrast, reduced motion and resetting progress. The keys move
// over the buttons as on every page; Escape goes back to the menu.
class SettingsPage : public PageInterface {
public:
    enum Row {
        MusicRow,
        SoundRow,
        MusicVolumeRow,
        EffectVolumeRow,
        FullscreenRow,
        LanguageRow,
        TileSetRow,
        LargerTextRow,
        HighContrastRow,
        ReducedMotionRow,
        ResetRow,
        RowCount
    };
    static const char* const kRowNames[RowCount];
    static const char* const kRowLabels[RowCount];

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    // What a press on a row does; the value texts follow.
    void press(Row row);
    void BackHandle();
    // Called by the confirmation with "yes" or "no".
    void CloseResetWin(const std::string& Type);
    // The progress the reset throws away: level stars and scores, high
    // scores, the endless board reached.
    static void ResetProgress();
    // The value a row shows ("On", "80%", "Deutsch").
    static std::string valueText(Row row);

    using Button = Corvane::Core::Display::SimpleButton;
    using Container = Corvane::Core::Display::DisplayObjectContainer;
    std::array<engine::Ref<Button>, RowCount> Buttons;
    std::array<engine::Ref<Container>, RowCount> Labels, Values;
    engine::Ref<Button> BackButton;
    engine::Ref<Container> Title;
    engine::Template ResetWin_link;
    engine::Ref<ResetProgressWin> ResetWin_Object;

private:
    void refresh(bool labels);
    void bindAll(bool on);
    void onButton();
    void put(Container* holder, const std::string& text, float scale, int align, float width);
    // Where each label starts at the usual text size.
    std::array<float, RowCount> labelX_{};
};

}  // namespace duolink
