/*
 * Drives the board and the pages from the keyboard. Once a frame, update finds the current page
 * and the top window, then sends each key to board while a round runs uncovered, or otherwise to
 * controls, which moves a focus over the named buttons. Most actions are carried out as pointer
 * presses at a control's position, so a button that takes no pointer input can't be triggered by
 * its key. The tile cursor and the button focus keep separate state, and both are drawn after the
 * frame's keys have been handled.
 */
#include "screens/DesktopKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "board/GameManager.h"
#include "board/MyCard.h"
#include "core/display/Stage.h"
#include "engine/base/Automation.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "data/GameConfig.h"
#include "pages/HelpPage.h"
#include "pages/SettingsPage.h"
#include "pages/LevelPage.h"
#include "pages/MenuPage.h"
#include "pages/PageEffectsManager.h"
#include "pages/SelectPointBase.h"
#include "screens/GameLostWin.h"
#include "screens/MainPage.h"
#include "screens/PausedWin.h"
#include "screens/PrepareUI.h"
#include "windows/WindowsBase.h"

namespace duolink {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::KeyFocus;

// Amber, the colour of hints: the board cursor and the focus frame.
const engine::Color kCursorColor = engine::Color::rgba8(255, 196, 40);
const engine::Color kFocusColor = engine::Color::rgba8(255, 214, 80);

// Set on every update and cleared on destruction, so the automation keys report null until the
// first update has run.
DesktopKeys* g_current = nullptr;

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isEnter(const std::string& k) { return k == "return" || k == "keypad enter" || k == "space"; }

PageEffectsManager* manager() {
    engine::Scene* scene = engine::Scene::current();
    auto* stage = scene ? scene->findObjectOfType<Corvane::Core::Display::Stage>() : nullptr;
    return stage ? dynamic_cast<PageEffectsManager*>(stage->pageManager.get()) : nullptr;
}

// The top-most open window that has something to press.
WindowsBase* topWindow() {
    auto& pool = WindowsBase::_winpool();
    // The pool is walked from its back, where the latest entries are. A window without a pressable
    // control is passed over, so it doesn't keep keys from what lies beneath.
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        WindowsBase* w = it->get();
        if (!w || w->deleted()) continue;
        DisplayObjectContainer::NamedControlList controls;
        w->NamedControls(controls);
        for (auto& [name, c] : controls) {
            engine::Vec2 at;
            if (c && Corvane::Core::Display::takesPointerInput(c, at)) return w;
        }
    }
    return nullptr;
}

bool pressNamed(const DisplayObjectContainer& holder, const std::string& field) {
    DisplayObjectContainer::NamedControlList controls;
    holder.NamedControls(controls);
    for (auto& [name, c] : controls) {
        engine::Vec2 at;
        // takesPointerInput also fills in the point to press. A control that is absent or not
        // taking input gives false, which callers use to try another name.
        if (name == field && c && Corvane::Core::Display::takesPointerInput(c, at)) {
            Corvane::Core::Display::pressAtWorld(at);
            return true;
        }
    }
    return false;
}

}  // namespace

DesktopKeys* DesktopKeys::current() { return g_current; }

void DesktopKeys::onDestroy() {
    focus_.clear();
    // Another instance may have taken the pointer in its own update; in that case it must stay.
    if (g_current == this) g_current = nullptr;
}

bool DesktopKeys::step(const GameManager& g, int& row, int& col, int dRow, int dCol) {
    int bestAcross = std::numeric_limits<int>::max(), bestAlong = bestAcross, br = 0, bc = 0;
    for (int r = 1; r <= GameManager::LINE; ++r)
        for (int c = 1; c <= GameManager::COL; ++c) {
            if (!g.cardAt(r, c)) continue;
            const int along = (r - row) * dRow + (c - col) * dCol;
            const int across = std::abs((r - row) * dCol) + std::abs((c - col) * dRow);
            // This leaves out the current tile, whose distance along the direction is 0, and the
            // tiles behind it.
            if (along <= 0) continue;
            // The smallest sideways offset wins and distance only breaks ties. Going right from
            // (3,3), a tile at (3,7) has across 0 and along 4, and beats one at (4,4) with across
            // 1 and along 1.
            if (across < bestAcross || (across == bestAcross && along < bestAlong))
                bestAcross = across, bestAlong = along, br = r, bc = c;
        }
    if (br == 0) return false;
    row = br, col = bc;
    return true;
}

bool DesktopKeys::placeCursor(const GameManager& g) {
    // Both are 0 until the first placement, which lies outside the 1-based board, so the range is
    // tested before cardAt is asked.
    if (row_ >= 1 && col_ >= 1 && g.cardAt(row_, col_)) return true;
    // The nearest tile to where the cursor was (a removed pair leaves a gap),
    // the top-left one at the start of a round.
    int best = std::numeric_limits<int>::max(), br = 0, bc = 0;
    const int fromR = row_ >= 1 ? row_ : 1, fromC = col_ >= 1 ? col_ : 1;
    for (int r = 1; r <= GameManager::LINE; ++r)
        for (int c = 1; c <= GameManager::COL; ++c) {
            if (!g.cardAt(r, c)) continue;
            const int d = std::abs(r - fromR) + std::abs(c - fromC);
            // The strict comparison keeps the first tile in reading order on a tie: from a gap at
            // (4,4), a tile at (3,4) is chosen over one at (4,5), both at distance 1.
            if (d < best) best = d, br = r, bc = c;
        }
    // With no tile left both go back to 0 and the result is false, so the next search starts from
    // (1,1).
    row_ = br, col_ = bc;
    return br != 0;
}

void DesktopKeys::drawCursor(const GameManager& g) const {
    MyCard* t = g.cardAt(row_, col_);
    if (const engine::BoxCollider2D* box = t ? t->collider2D() : nullptr)
        Corvane::Core::Display::drawFocusFrame(*box, kCursorColor, 0.06f);
}

void DesktopKeys::board(MainPage& page, const std::string& k) {
    GameManager* g = page.game();
    if (!g) return;
    if (k == "left" || k == "right" || k == "up" || k == "down") {
        // The first arrow shows the cursor where it is.
        if (shown_ && placeCursor(*g)) {
            // Rows count downward on the board.
            const int dr = k == "up" ? -1 : k == "down" ? 1 : 0, dc = k == "left" ? -1 : k == "right" ? 1 : 0;
            // If no tile lies ahead, step leaves the position alone and the cursor stays where it
            // is.
            step(*g, row_, col_, dr, dc);
        }
        shown_ = placeCursor(*g);
    } else if (isEnter(k)) {
        // Enter works while the cursor is still hidden: it presses the remembered tile or the
        // nearest one left, and shows the cursor there.
        if (!placeCursor(*g)) return;
        shown_ = true;
        if (MyCard* t = g->cardAt(row_, col_); t && t->node())
            Corvane::Core::Display::pressAtWorld(t->collider2D() ? t->collider2D()->worldCenter()
                                                                 : engine::Vec2{t->node()->worldPosition().x,
                                                                                t->node()->worldPosition().y});
    } else if (k == "z" && (SDL_GetModState() & KMOD_CTRL)) {
        // Free play: Ctrl+Z undoes, Ctrl+Shift+Z redoes.
        pressNamed(page, (SDL_GetModState() & KMOD_SHIFT) ? "RedoBtn" : "UndoBtn");
    } else if (k == "u") {
        pressNamed(page, "UndoBtn");
    } else if (k == "y" && (SDL_GetModState() & KMOD_CTRL)) {
        pressNamed(page, "RedoBtn");
    } else if (k == "r") {
        pressNamed(page, "RestartBtn");
    } else if (k == "n") {
        pressNamed(page, "NewBtn");
    } else if (k == "h") {
        // The second name is tried only if the first could not be pressed, so one key press
        // doesn't trigger both buttons.
        if (!pressNamed(page, "FindBtn")) pressNamed(page, "HintBtn");
    } else if (k == "b") {
        pressNamed(page, "BombBtn");
    } else if (k == "s") {
        if (!pressNamed(page, "FrushBtn")) pressNamed(page, "ShuffleBtn");
    } else if (k == "p" || k == "escape") {
        pressNamed(page, "PausedBtn");
    }
}

void DesktopKeys::back(WindowsBase* window) {
    PageEffectsManager* m = manager();
    PageInterface* page = m ? m->CurGameView.get() : nullptr;
    if (window) {
        if (dynamic_cast<PausedWin*>(window)) {
            pressNamed(*window, "ResumeBtn");
        } else if (dynamic_cast<PrepareUI*>(window)) {
            // This window is left through the page's own method and not through a button press.
            if (auto* main = dynamic_cast<MainPage*>(page)) main->backToMap();
        } else {
            // Win, loss and question windows: the way that leaves.
            for (const char* name : {"NoBtn", "MenuBtn"})
                if (pressNamed(*window, name)) break;
        }
        // With a window open the page behind it is left alone, even if none of the names could be
        // pressed.
        return;
    }
    if (dynamic_cast<MenuPage*>(page)) {
        engine::Window::requestClose();
    } else if (page) {
        // The pages name their back buttons differently; the help page is
        // left by a tap anywhere.
        for (const char* name : {"BackButton", "BackButtom", "BackBtn", "bgButtom"})
            if (pressNamed(*page, name)) break;
    }
}

void DesktopKeys::controls(const std::string& k, WindowsBase* window) {
    PageEffectsManager* m = manager();
    PageInterface* page = m ? m->CurGameView.get() : nullptr;
    const DisplayObjectContainer* holder = window ? static_cast<DisplayObjectContainer*>(window) : page;
    if (!holder) return;
    engine::Object* owner = window ? static_cast<engine::Object*>(window) : page;
    // A different page or window starts with a fresh, hidden focus, so nothing carries over from
    // the one before.
    if (focusOwner_.get() != owner) {
        focus_.clear();
        focusOwner_ = owner;
        focusShown_ = false;
    }
    DisplayObjectContainer::NamedControlList controls;
    holder->NamedControls(controls);
    // A page's focus starts on its main action rather than on the back
    // button that reads first: the map's current level, the endless start
    // page's continue, the high-score page's play.
    std::string preferred;
    if (!window)
        for (auto& [name, c] : controls)
            if (name == "LevelButton" || name == "PlayButton") preferred = name;
    // The prepare window's Play, not its close button in the corner above.
    if (window)
        for (auto& [name, c] : controls)
            if (name == "PlayBtn") preferred = name;
    if (auto* map = dynamic_cast<LevelPage*>(page); map && !window) {
        // The level buttons are added by hand under names like "level 12". The marker's level then
        // replaces any default found above, provided it is greater than 0.
        for (const auto& r : map->SelectObj_ary)
            if (SelectPointBase* b = r.get())
                controls.emplace_back("level " + std::to_string(b->levelId), b);
        if (map->markerLevel() > 0) preferred = "level " + std::to_string(map->markerLevel());
    }
    // Until a key shows it, the focus follows the default (the window's
    // first button, the map's current level) while things move into place.
    if (!focusShown_) focus_.clear();
    focus_.setTargets(controls, preferred);
    // update passes an empty key on frames without input, purely to refresh the targets above.
    if (k.empty()) return;
    if (k == "tab" || k == "left" || k == "right" || k == "up" || k == "down") {
        const bool back = k == "tab" && (SDL_GetModState() & KMOD_SHIFT);
        // The first key shows the focus where it is.
        if (focusShown_)
            focus_.move(k == "tab"     ? (back ? KeyFocus::Move::Previous : KeyFocus::Move::Next)
                        : k == "left"  ? KeyFocus::Move::Left
                        : k == "right" ? KeyFocus::Move::Right
                        : k == "up"    ? KeyFocus::Move::Up
                                       : KeyFocus::Move::Down);
        focusShown_ = true;
    } else if (isEnter(k)) {
        // Enter acts at once even if the frame was hidden, unlike the arrows and Tab, whose first
        // press only reveals it.
        focusShown_ = true;
        focus_.press();
    } else if (k == "escape" || (k == "p" && dynamic_cast<PausedWin*>(window))) {
        // p pauses from the board, and here it leaves the pause window again, so the one key
        // toggles.
        back(window);
    }
}

void DesktopKeys::update() {
    g_current = this;
    PageEffectsManager* m = manager();
    const std::vector<std::string>& keys = engine::Input::keysThisFrame();
    // During a page transition page and window are left null, so no key acts on a page that is on
    // its way in or out.
    const bool busy = !m || m->transitioning();
    PageInterface* page = busy ? nullptr : m->CurGameView.get();
    WindowsBase* window = busy ? nullptr : topWindow();
    auto* main = dynamic_cast<MainPage*>(page);
    const bool onBoard = main && !window && main->game() && main->roundRunning();

    GameManager* g = main ? main->game() : nullptr;
    // Only the pointer is compared, so a round dealt again on the same GameManager keeps the
    // cursor's place.
    if (g != game_) {
        // A new round: the cursor starts hidden at the top left.
        game_ = g;
        row_ = col_ = 0;
        shown_ = false;
    }
    // A mouse press hides the keyboard marks until the next key.
    if (engine::Input::pressed()) shown_ = focusShown_ = false;

    for (const std::string& raw : keys) {
        const std::string k = lower(raw);
        // A text field being typed in takes the keys.
        if (busy || engine::Input::textEntry()) break;
        // From here on m is not null, because busy covers a missing manager; the use of
        // m->GAME_STATE relies on that.
        if (k == "f1") {
            // Help from any page outside a round.
            if (!main && !window && !dynamic_cast<HelpPage*>(page))
                if (auto* stage = engine::Scene::current()
                                      ? engine::Scene::current()->findObjectOfType<Corvane::Core::Display::Stage>()
                                      : nullptr)
                    stage->BackToPage(GameConfig::HELP_INDEX, engine::Table{{"from", double(m->GAME_STATE)}});
            // The key is used up even when no page was opened, so board and controls don't see it.
            continue;
        }
        if (k == "f2") {
            // Settings, likewise from any page outside a round.
            if (!main && !window && !dynamic_cast<SettingsPage*>(page))
                if (auto* stage = engine::Scene::current()
                                      ? engine::Scene::current()->findObjectOfType<Corvane::Core::Display::Stage>()
                                      : nullptr)
                    stage->GoToPage(GameConfig::SETTINGS_INDEX);
            continue;
        }
        // page, window and onBoard were worked out before the loop, so several keys in one frame
        // all go by the state at its start.
        if (onBoard)
            board(*main, k);
        else
            controls(k, window);
    }
    drawn_ = false;
    if (onBoard) {
        focus_.show(false, kFocusColor);
        // The tile under the cursor may have been removed since the last key, so the cursor is
        // moved to a remaining tile before it is drawn.
        if (shown_ && placeCursor(*g)) {
            drawCursor(*g);
            drawn_ = true;
        }
    } else if (!busy) {
        // Without this call on idle frames the focus would keep old targets while buttons move,
        // appear or vanish.
        if (keys.empty()) controls({}, window);
        focus_.show(focusShown_, kFocusColor);
    }
}

void registerDesktopKeysAutomation() {
    engine::Automation::addStateKey("cursor", [] {
        // Rows start at 1, so 0 means the cursor has not been placed and gives null; otherwise the
        // value is [row, column].
        DesktopKeys* k = DesktopKeys::current();
        return k && k->cursorRow() > 0 ? nlohmann::json{k->cursorRow(), k->cursorCol()} : nlohmann::json(nullptr);
    });
    engine::Automation::addStateKey("focus", [] {
        DesktopKeys* k = DesktopKeys::current();
        return k && !k->focusedButton().empty() ? nlohmann::json(k->focusedButton()) : nlohmann::json(nullptr);
    });
}

}  // namespace duolink
