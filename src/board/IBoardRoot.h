#pragma once

#include <string>

namespace Corvane::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink {

// What a board manager needs of the game screen that owns it: the page it
// draws into, fresh instances of the screen's templates, and the screen's
// reactions to the round. The classic and the endless screen implement it.
class IBoardRoot {
public:
    virtual ~IBoardRoot() = default;

    // The page the board container and the round timer are added to; its
    // frame events drive the board.
    virtual Corvane::Core::Display::DisplayObjectContainer* boardPage() = 0;
    // A new detached instance for "card", "miss" or "bounsview"; null for
    // any other name.
    virtual Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& tmpName) = 0;
    virtual void ChangeGameTime(int lefttime) = 0;
    // Classic screen only.
    virtual void ChangeScore(int /*tmpScore*/) {}
    virtual void gameLose() = 0;
    // Classic win.
    virtual void ShowWin(int /*timeBouns*/, int /*levelBouns*/) {}
    // Endless win.
    virtual void ShowWin() {}
    virtual void addFindNum() = 0;
    virtual void addBombNum() = 0;
    virtual void addRiffleNum() = 0;
};

}  // namespace duolink
