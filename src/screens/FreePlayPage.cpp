/*
 * Runs the free-play start page: it loads the saved choices, draws them as text, and steps them or
 * opens another page as buttons are released. OnShow reads the store into options_ and
 * canContinue_, refresh draws from those two, and bindAll connects the handlers. The size, set and
 * rule handlers change options_, write it through keep and redraw, so the store is up to date
 * before the game page opens. Play therefore passes no parameters, while Continue and the daily
 * deal each send one flag. Dispose undoes the binding and the shared page reference.
 */
#include "screens/FreePlayPage.h"

#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/ImageText.h"
#include "data/GameConfig.h"
#include "engine/base/Automation.h"
#include "engine/io/Prefs.h"
#include "engine/scene/Node.h"
#include "freeplay/Store.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Fonts::ImageText;

namespace {
// Holds the page on show, or nothing; as a function-local static it is built on first use.
engine::Ref<FreePlayPage>& shown() {
    static engine::Ref<FreePlayPage> page;
    return page;
}
constexpr float kValueScale = 0.7f, kTitleScale = 1.3f;
}  // namespace

const engine::CallTable& FreePlayPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(),
                      {{"OnInit", CT::method<FreePlayPage>(&FreePlayPage::OnInit)},
                       {"OnShow", CT::method<FreePlayPage>(&FreePlayPage::OnShow)},
                       {"Dispose", CT::method<FreePlayPage>(&FreePlayPage::Dispose)}});
    return t;
}

FreePlayPage* FreePlayPage::current() { return shown().get(); }

std::string FreePlayPage::sizeText(int index) {
    const freeplay::BoardSize& s = freeplay::sizeAt(index);
    return std::string(s.name) + " " + std::to_string(s.cols) + " x " + std::to_string(s.lines);
}

// Index 0 has a name even when the list of sets is empty. Another index outside the list is shown
// as a number counted from 1, so 3 reads "Set 4".
std::string FreePlayPage::setText(int index) {
    const auto& sets = settings::tileSets();
    if (index >= 0 && static_cast<size_t>(index) < sets.size()) return sets[static_cast<size_t>(index)].name;
    return index == 0 ? i18n::mark("Fruit") : "Set " + std::to_string(index + 1);
}

std::string FreePlayPage::ruleText(int index) { return std::string(freeplay::ruleAt(index).name); }

void FreePlayPage::putLine(PageInterface& page, Container* holder, const std::string& text, float scale,
                           int align, float width) {
    // The -1, 0 or 1 is added to the centre constant, so left and right have to be its direct
    // neighbours in ImageText's numbering.
    ImageText::PutLine(page.stage(), holder, text, scale, ImageText::alignCenter + align, width);
}

void FreePlayPage::OnInit(int index) {
    PageInterface::OnInit(index);
    PageName = "FreePlayPage";
    for (Button* b : {SizeBtn.get(), SetBtn.get(), RuleBtn.get(), PlayButton.get(), ContinueButton.get(),
                      DailyButton.get(), StatsButton.get(), BackButton.get()})
        if (b) addChildAdapte(b);
}

void FreePlayPage::OnShow(const engine::Table& Para) {
    // A second show is ignored, so the listeners are bound once and the current choices are not
    // read over.
    if (init) return;
    init = true;
    PageName = "FreePlayPage";
    PageInterface::OnShow(Para);
    shown() = this;
    const freeplay::Saved saved = freeplay::load(engine::Prefs::instance());
    options_ = saved.options;
    // Only the presence of a round is remembered here; keep reads the round itself again whenever
    // it saves.
    canContinue_ = saved.round.has_value();
    putLine(*this, Title.get(), i18n::mark("Free play"), kTitleScale);
    putLine(*this, SizeLabel.get(), i18n::mark("Board size"), kValueScale, 1);
    putLine(*this, SetLabel.get(), i18n::mark("Tile set"), kValueScale, 1);
    putLine(*this, RuleLabel.get(), i18n::mark("Sliding rule"), kValueScale, 1);
    refresh();
    bindAll(true);
}

void FreePlayPage::refresh() {
    putLine(*this, SizeValue.get(), sizeText(options_.size), kValueScale, 0, 210);
    putLine(*this, SetValue.get(), setText(options_.tileSet), kValueScale, 0, 210);
    putLine(*this, RuleValue.get(), ruleText(options_.rule), kValueScale, 0, 210);
    // Without a saved round the button stays in place but is faded and takes no clicks.
    if (auto* b = ContinueButton.get()) {
        b->mouseEnabled(canContinue_);
        b->alpha(canContinue_ ? 1.0f : 0.45f);
    }
    putLine(*this, Info.get(),
            canContinue_ ? i18n::mark("A round is waiting: Continue takes it up.")
                         : i18n::mark("Every deal can be cleared."),
            0.6f, 0, 600);
}

void FreePlayPage::keep() {
    // save takes options, statistics and round together, so the last two are read back and passed
    // on as they are; otherwise a changed choice would cost the player both. The round pointer
    // leads into this local, which outlives the call, and is null when no round is saved.
    const freeplay::Saved saved = freeplay::load(engine::Prefs::instance());
    freeplay::save(engine::Prefs::instance(), options_, saved.stats, saved.round ? &*saved.round : nullptr);
}

void FreePlayPage::SizeHandle() {
    PlaySound(GameConfig::ButtonClip);
    // Steps on and wraps: if there were three sizes, index 2 would go to (2 + 1) % 3 = 0. The list
    // must not be empty, or the remainder would divide by zero.
    options_.size = (options_.size + 1) % static_cast<int>(freeplay::boardSizes().size());
    keep();
    refresh();
}

void FreePlayPage::SetHandle() {
    PlaySound(GameConfig::ButtonClip);
    // Counts by kTileSets, not by the list setText reads, so the step can reach an index that only
    // its numbered fallback can show.
    options_.tileSet = (options_.tileSet + 1) % freeplay::kTileSets;
    keep();
    refresh();
}

void FreePlayPage::RuleHandle() {
    PlaySound(GameConfig::ButtonClip);
    options_.rule = (options_.rule + 1) % static_cast<int>(freeplay::slideRules().size());
    keep();
    refresh();
}

void FreePlayPage::PlayHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::FREEPLAYMAIN_INDEX);
}

void FreePlayPage::ContinueHandle() {
    // Guards direct calls too, which do not pass through the disabled button.
    if (!canContinue_) return;
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::FREEPLAYMAIN_INDEX, engine::Table{{"resume", true}});
}

void FreePlayPage::DailyHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::FREEPLAYMAIN_INDEX, engine::Table{{"daily", true}});
}

void FreePlayPage::StatsHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::HIGH_INDEX, engine::Table{{"freeplay", true}});
}

void FreePlayPage::BackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->BackToPage(GameConfig::MENU_INDEX);
}

void FreePlayPage::bindAll(bool on) {
    // One table serves both directions, so the pairs OnShow adds are the same ones Dispose takes
    // off.
    const std::pair<Button*, void (FreePlayPage::*)()> all[] = {
        {SizeBtn.get(), &FreePlayPage::SizeHandle},
        {SetBtn.get(), &FreePlayPage::SetHandle},
        {RuleBtn.get(), &FreePlayPage::RuleHandle},
        {PlayButton.get(), &FreePlayPage::PlayHandle},
        {ContinueButton.get(), &FreePlayPage::ContinueHandle},
        {DailyButton.get(), &FreePlayPage::DailyHandle},
        {StatsButton.get(), &FreePlayPage::StatsHandle},
        {BackButton.get(), &FreePlayPage::BackHandle}};
    for (auto [b, h] : all) {
        if (!b) continue;
        EventHandlerFunction f(this, h);
        on ? b->addEventListener(MouseEvent::MOUSE_UP, f) : b->removeEventListener(MouseEvent::MOUSE_UP, f);
    }
}

void FreePlayPage::Dispose() {
    if (deleted()) return;
    // Cleared only while it still points here, as a page shown later may already have taken its
    // place.
    if (shown().get() == this) shown().reset();
    bindAll(false);
    PageInterface::Dispose();
}

void FreePlayPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("BackButton", BackButton.get());
    out.emplace_back("SizeBtn", SizeBtn.get());
    out.emplace_back("SetBtn", SetBtn.get());
    out.emplace_back("RuleBtn", RuleBtn.get());
    out.emplace_back("PlayButton", PlayButton.get());
    out.emplace_back("ContinueButton", ContinueButton.get());
    out.emplace_back("DailyButton", DailyButton.get());
    out.emplace_back("StatsButton", StatsButton.get());
}

}  // namespace duolink
