#pragma once

#include <string>

#include "core/display/KeyFocus.h"
#include "engine/scene/Component.h"
#include "engine/base/Object.h"

namespace duolink {

class GameManager;
class MainPage;
class WindowsBase;

// The game's keys on the desktop. In a running round the arrows move a
// cursor over the tiles (skipping empty cells), Return or Space picks the
// tile under it, H, B and S use a hint, a bomb and a shuffle, P or Escape
// pause and resume. On pages and in windows Tab and the arrows move the
// focus between buttons, Return or Space press it and Escape goes back:
// the map to the menu, the pause window back to the round, the prepare
// window to the map; on the menu Escape quits. Every press goes through
// the pointer, so the mouse and the keys do the same things.
class DesktopKeys : public engine::Component {
public:
    void update() override;
    void onDestroy() override;

    // The board cell under the cursor (row, col from 1), or 0, 0 when the
    // cursor is not shown; what is focused on a page or window (automation).
    int cursorRow() const { return drawn_ ? row_ : 0; }
    int cursorCol() const { return drawn_ ? col_ : 0; }
    const std::string& focusedButton() const { return focusShown_ ? focus_.focused() : empty_; }
    static DesktopKeys* current();

    // Moves (row, col) to the nearest tile that way on the board: straight
    // on first, skipping empty cells, else the one most nearly in line.
    // False when there is no tile that way.
    static bool step(const GameManager& g, int& row, int& col, int dRow, int dCol);

private:
    void board(MainPage& page, const std::string& key);
    void controls(const std::string& key, WindowsBase* window);
    bool placeCursor(const GameManager& g);
    void drawCursor(const GameManager& g) const;
    void back(WindowsBase* window);

    Corvane::Core::Display::KeyFocus focus_;
    // What the focus is over: a window or a page, so a new one starts afresh.
    engine::Ref<engine::Object> focusOwner_;
    bool focusShown_ = false;
    const GameManager* game_ = nullptr;
    int row_ = 0, col_ = 0;
    bool shown_ = false;
    bool drawn_ = false;  // shown and on screen this frame
    std::string empty_;
};

// State keys "cursor" ([row, col] of the board cursor, or null) and
// "focus" (the focused button's name, or null).
void registerDesktopKeysAutomation();

}  // namespace duolink
