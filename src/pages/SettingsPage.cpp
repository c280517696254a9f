/*
 * Shows the settings as rows of label, value and button, and asks before progress is erased. A Row
 * number ties the pieces together: it indexes names, labels, values and buttons, and press(row)
 * makes the change. press edits a copy of the settings, hands it to settings::change if it differs
 * and lets refresh show the new values; music, sound and fullscreen bypass the copy. The reset row
 * opens ResetProgressWin, whose answer comes back through WindowsOut to CloseResetWin.
 */
#include "pages/SettingsPage.h"

#include <algorithm>

#include "core/display/DisplayObjectContainer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/ImageText.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/LevelConfigBase.h"
#include "data/Util.h"
#include "engine/io/Prefs.h"
#include "engine/scene/Node.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Fonts::ImageText;

// The order must match the Row values, since an index into this list is cast to Row. The addresses
// of the entries also identify the row listeners in bindAll.
const char* const SettingsPage::kRowNames[RowCount] = {
    "MusicBtn",        "SoundBtn",          "MusicVolumeBtn",   "EffectVolumeBtn",
    "FullscreenBtn",   "LanguageBtn",       "TileSetBtn",       "LargerTextBtn",
    "HighContrastBtn", "ReducedMotionBtn",  "ResetProgressBtn",
};

// Marked but not translated here: the table is filled once, while the language can change on this
// page. The order is that of kRowNames.
const char* const SettingsPage::kRowLabels[RowCount] = {
    i18n::mark("Music"),          i18n::mark("Sound"),         i18n::mark("Music volume"),
    i18n::mark("Effect volume"),  i18n::mark("Fullscreen"),    i18n::mark("Language"),
    i18n::mark("Tile set"),       i18n::mark("Larger text"),   i18n::mark("High contrast"),
    i18n::mark("Reduced motion"), i18n::mark("Progress"),
};

namespace {

const char* onOff(bool on) { return on ? i18n::mark("On") : i18n::mark("Off"); }

// The music and sound switches in the store: 1 on, 0 off, on when missing.
constexpr const char* kPrefMusic = "music";
constexpr const char* kPrefSound = "sound";

// Goes to the next multiple of 20, and from 100 back to 0. A value between two steps joins them:
// 50 / 20 is 2, plus 1 is 3, times 20 is 60.
int nextVolume(int v) { return v >= 100 ? 0 : std::min(100, (v / 20 + 1) * 20); }

// Text sizes on the page, before larger text.
constexpr float kLabelScale = 0.62f, kValueScale = 0.62f, kTitleScale = 1.2f;

}  // namespace

const engine::CallTable& SettingsPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(), {{"OnInit", CT::method<SettingsPage>(&SettingsPage::OnInit)},
                                                {"OnShow", CT::method<SettingsPage>(&SettingsPage::OnShow)},
                                                {"Dispose", CT::method<SettingsPage>(&SettingsPage::Dispose)}});
    return t;
}

// Reads the live state on each call, so refresh shows what press has just changed. A language code
// or tile set id that is not in its list is shown as it stands.
std::string SettingsPage::valueText(Row row) {
    const settings::Settings& s = settings::current();
    const GameData& gd = GameData::getInstance();
    switch (row) {
        case MusicRow:
            return i18n::tr(onOff(gd.music));
        case SoundRow:
            return i18n::tr(onOff(gd.sound));
        case MusicVolumeRow:
            return std::to_string(s.musicVolume) + "%";
        case EffectVolumeRow:
            return std::to_string(s.effectVolume) + "%";
        case FullscreenRow:
            return i18n::tr(onOff(settings::windowFullscreen()));
        case LanguageRow:
            if (s.language.empty()) return i18n::tr(i18n::mark("System"));
            for (const i18n::Language& l : i18n::languages())
                if (l.code == s.language) return l.name;
            return s.language;
        case TileSetRow:
            for (const settings::TileSet& t : settings::tileSets())
                if (t.id == s.tileSet) return i18n::tr(t.name);
            return s.tileSet;
        case LargerTextRow:
            return i18n::tr(onOff(s.largerText));
        case HighContrastRow:
            return i18n::tr(onOff(s.highContrast));
        case ReducedMotionRow:
            return i18n::tr(onOff(s.reducedMotion));
        case ResetRow:
            return i18n::tr(i18n::mark("Reset"));
        default:
            return {};
    }
}

void SettingsPage::OnInit(int index) {
    PageInterface::OnInit(index);
    PageName = "SettingsPage";
    for (auto& b : Buttons)
        if (b) addChildAdapte(b.get());
    if (auto* b = BackButton.get()) addChildAdapte(b);
    // refresh moves the labels, so it needs their original positions: starting from these each
    // time, repeated switching of larger text does not add up shifts. They must be stored before
    // the first refresh.
    for (size_t i = 0; i < Labels.size(); ++i)
        if (Labels[i]) labelX_[i] = Labels[i]->x();
    refresh(true);
}

void SettingsPage::put(Container* holder, const std::string& text, float scale, int align, float width) {
    ImageText::PutLine(stage(), holder, text, scale, align, width);
}

// Rewrites the values on each call, but title and labels only on request: at OnInit and after a
// press on language, larger text or high contrast.
void SettingsPage::refresh(bool labels) {
    // Larger text grows these in the text itself, up to their room.
    if (labels) {
        put(Title.get(), i18n::mark("SETTINGS"), kTitleScale, ImageText::alignCenter, 360);
        // Larger text: the labels start further left and take the room won,
        // so that the longest keep their size.
        const float shift = settings::textScale() != 1 ? 44 : 0;
        for (int i = 0; i < RowCount; ++i) {
            Container* label = Labels[static_cast<size_t>(i)].get();
            if (label) label->x(labelX_[static_cast<size_t>(i)] - shift);
            // The right edge stays put: a label at x 100 with room 170 ends at 270; shifted, it
            // starts at 56 with room 214 and ends at 270 again.
            put(label, kRowLabels[i], kLabelScale, ImageText::alignLeft, 170 + shift);
        }
    }
    for (int i = 0; i < RowCount; ++i)
        put(Values[static_cast<size_t>(i)].get(), valueText(static_cast<Row>(i)), kValueScale,
            ImageText::alignCenter, 128);
}

void SettingsPage::OnShow(const engine::Table& Para) {
    // A second call would add the button listeners again.
    if (init) return;
    init = true;
    PageName = "SettingsPage";
    PageInterface::OnShow(Para);
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    bindAll(true);
}

void SettingsPage::bindAll(bool on) {
    for (int i = 0; i < RowCount; ++i) {
        Button* b = Buttons[static_cast<size_t>(i)].get();
        if (!b) continue;
        // The lambda is a new object on each pass and cannot be compared, so the address of the
        // row's name serves as the identity by which removal finds the listener added earlier.
        EventHandlerFunction h(this, &kRowNames[i], [this, i] { press(static_cast<Row>(i)); });
        if (on)
            b->addEventListener(MouseEvent::MOUSE_UP, h);
        else
            b->removeEventListener(MouseEvent::MOUSE_UP, h);
    }
    if (auto* b = BackButton.get()) {
        EventHandlerFunction h(this, &SettingsPage::BackHandle);
        on ? b->addEventListener(MouseEvent::MOUSE_UP, h) : b->removeEventListener(MouseEvent::MOUSE_UP, h);
    }
}

void SettingsPage::press(Row row) {
    PlaySound(GameConfig::ButtonClip);
    // A copy to edit: the cases below leave settings::current() alone, and the end of the method
    // compares the two to see whether anything must be applied.
    settings::Settings s = settings::current();
    GameData& gd = GameData::getInstance();
    bool relabel = false;
    switch (row) {
        case MusicRow:
            gd.music = !gd.music;
            // Kept under the store keys the menu's switches use.
            engine::Prefs::instance().setInt(kPrefMusic, gd.music ? 1 : 0);
            // Called after the flag is switched, because the handler reads it from GameData.
            MusicSelectHandle();
            break;
        case SoundRow:
            gd.sound = !gd.sound;
            engine::Prefs::instance().setInt(kPrefSound, gd.sound ? 1 : 0);
            SoundSelectHandle();
            break;
        case MusicVolumeRow:
            s.musicVolume = nextVolume(s.musicVolume);
            break;
        case EffectVolumeRow:
            s.effectVolume = nextVolume(s.effectVolume);
            break;
        case FullscreenRow:
            settings::toggleWindowFullscreen();
            break;
        case LanguageRow: {
            // "System" (the desktop's), then each language in turn.
            const auto& langs = i18n::languages();
            auto it = std::find_if(langs.begin(), langs.end(),
                                   [&](const i18n::Language& l) { return l.code == s.language; });
            // With languages A and B the presses go System, A, B, System. A code that is not in
            // the list also leads to System. The list must not be empty, since front() is taken
            // from it.
            if (s.language.empty())
                s.language = langs.front().code;
            else if (it == langs.end() || it + 1 == langs.end())
                s.language.clear();
            else
                s.language = (it + 1)->code;
            relabel = true;
            break;
        }
        case TileSetRow: {
            const auto& sets = settings::tileSets();
            auto it = std::find_if(sets.begin(), sets.end(),
                                   [&](const settings::TileSet& t) { return t.id == s.tileSet; });
            // There is no empty choice here: the last set, or an id that is not listed, leads to
            // the first.
            s.tileSet = (it == sets.end() || it + 1 == sets.end()) ? sets.front().id : (it + 1)->id;
            break;
        }
        case LargerTextRow:
            s.largerText = !s.largerText;
            relabel = true;
            break;
        case HighContrastRow:
            s.highContrast = !s.highContrast;
            relabel = true;  // the page's texts take the new glyphs
            break;
        case ReducedMotionRow:
            s.reducedMotion = !s.reducedMotion;
            // Marks the value as picked on this page, whichever way it was switched.
            s.reducedMotionChosen = true;
            break;
        case ResetRow: {
            // While the window is open, another press does no more than play the button sound.
            if (ResetWin_Object) return;
            engine::Node* n = ResetWin_link ? ResetWin_link.instantiate(nullptr) : nullptr;
            auto* w = n ? n->getComponent<ResetProgressWin>() : nullptr;
            if (!w) {
                if (n) n->destroy();
                return;
            }
            // The window must hang under this page, since WindowsOut finds the page through
            // root().
            addChild(w, true);
            ResetWin_Object = w;
            w->init();
            // Nothing has changed yet; the erasing waits for the answer in CloseResetWin.
            return;
        }
        default:
            return;
    }
    // The change comes before refresh, because valueText reads settings::current().
    if (!(s == settings::current())) settings::change(s);
    refresh(relabel);
}

void SettingsPage::BackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::MENU_INDEX);
}

void SettingsPage::CloseResetWin(const std::string& Type) {
    // The reference is emptied so that the reset row can open a new window. An answer other than
    // "yes" leaves the progress alone.
    if (auto* w = ResetWin_Object.get()) w->Dispose();
    ResetWin_Object.reset();
    if (Type == "yes") ResetProgress();
}

// Clears the progress both in memory and in the store; if only one were cleared, the other would
// still hold the old values. The lists are filled in place and keep their length, and settings and
// switches are not touched.
void SettingsPage::ResetProgress() {
    GameData& gd = GameData::getInstance();
    std::fill(gd.levelStarAry.begin(), gd.levelStarAry.end(), 0);
    std::fill(gd.levelScoreAry.begin(), gd.levelScoreAry.end(), 0);
    std::fill(gd.HIGHSCORE.begin(), gd.HIGHSCORE.end(), 0);
    engine::Prefs& p = engine::Prefs::instance();
    for (const char* key : {"levelStarString", "levelScoreString", "DoneArcadeLevel"})
        if (p.has(key)) p.deleteKey(key);
    // Keys are collected first and deleted afterwards, so that the store is not altered while it
    // is being walked. The rfind test accepts a match at position 0 only: HIGHSCORES_3 is taken,
    // OLD_HIGHSCORES_3 is not.
    std::vector<std::string> scores;
    for (const auto& [key, value] : p.all())
        if (key.rfind("HIGHSCORES_", 0) == 0) scores.push_back(key);
    for (const std::string& key : scores) p.deleteKey(key);
}

void SettingsPage::NamedControls(NamedControlList& out) const {
    for (int i = 0; i < RowCount; ++i) out.emplace_back(kRowNames[i], Buttons[static_cast<size_t>(i)].get());
    out.emplace_back("BackButton", BackButton.get());
}

void SettingsPage::Dispose() {
    if (deleted()) return;
    // The listeners and the window go while the buttons still exist; PageInterface::Dispose
    // destroys the page's node.
    bindAll(false);
    if (auto* w = ResetWin_Object.get()) w->Dispose();
    clearEvents();
    PageInterface::Dispose();
}

// ---- the confirmation

void ResetProgressWin::init() {
    // Draws one text. A positive width sets the row width, as for the message with 400; zero sets
    // a room of 130 instead, as for the two buttons. The vertical offset follows the scale: -14
    // times 0.7 is -9.8.
    auto put = [this](Container* holder, const std::string& text, double scale, double width) {
        engine::Table para{{ImageText::Fonts_OffY, -14.0 * scale},
                           {ImageText::Fonts_FontWidth, 14.0},
                           {ImageText::Fonts_SortLayer, std::string("win")},
                           {ImageText::Fonts_SortId, 3.0},
                           {ImageText::Fonts_Scale, scale},
                           {ImageText::Fonts_UpToLowDiff, 0.0},
                           {ImageText::Fonts_Align, double(ImageText::alignCenter)}};
        if (width > 0) para.set(ImageText::Fonts_RowWidth, width);
        else para.set(ImageText::Fonts_Room, 130.0);
        ImageText::Put(stage(), holder, "font1", text, para);
    };
    put(MessageTxt.get(),
        i18n::mark("Reset progress? The stars and scores of every level, the high scores and the endless "
                   "board you reached will be lost."),
        0.68, 400);
    put(NoTxt.get(), i18n::mark("Keep"), 0.7, 0);
    put(YesTxt.get(), i18n::mark("Reset"), 0.7, 0);
    Init(0);
}

// The buttons get their listeners here and not in init, so they do not answer before this call.
void ResetProgressWin::WindowsIn(const std::string&) {
    if (auto* b = NoBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &ResetProgressWin::NoHandle));
    if (auto* b = YesBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &ResetProgressWin::YesHandle));
}

void ResetProgressWin::NoHandle() { HideWindow("no"); }
void ResetProgressWin::YesHandle() { HideWindow("yes"); }

// CloseResetWin disposes this window, so nothing here may use its members after that call.
void ResetProgressWin::WindowsOut(const std::string& Type) {
    if (auto* page = dynamic_cast<SettingsPage*>(root())) page->CloseResetWin(Type);
}

void ResetProgressWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("NoBtn", NoBtn.get());
    out.emplace_back("YesBtn", YesBtn.get());
}

}  // namespace duolink
