#pragma once

#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "core/utils/Array.h"
#include "core/utils/Point.h"
#include "engine/base/Object.h"

namespace Corvane::Core::Display {
class DisplayObjectContainer;
class Sprite;
}  // namespace Corvane::Core::Display
namespace Corvane::Core::Utils {
class Timer;
}

namespace duolink {

class IBoardRoot;
class MyCard;

// One round: the grid of tiles, selection, the link search, removal and
// shifts, the props, the clock and the outcome. The screen makes one per
// round and disposes it when the round is left.
class GameManager {
public:
    using Point = Corvane::Core::Utils::Geom::Point;

    static constexpr int WIDTH = 53;
    static constexpr int HEIGHT = 53;
    static inline int LINE = 0;
    static inline int COL = 0;

    // The board manager the automation snapshot and tapcell look at: the
    // one built last and not yet disposed.
    static GameManager* current() { return current_; }
    // None current and no board size, as at process start.
    static void reset() {
        current_ = nullptr;
        LINE = COL = 0;
    }

    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
    ~GameManager() { Dispose(); }

    void init(IBoardRoot* root);
    void oneClick(MyCard* tile);
    void turnBack();
    void turnFront();
    void run();
    void delFun(const std::string& name);
    int randomNum();
    Point getPosition(const MyCard* tile) const;
    void Dispose();

    // Link search: true when the two tiles join with at most two turns;
    // _linkPointArr then holds the path's four points.
    bool judgeLink(const MyCard* fir, const MyCard* sec);
    std::vector<int> getLineNull(const Point& point) const;
    std::vector<int> getColNull(const Point& point) const;
    bool canLink(const Point& startP, const Point& endP) const;

    void delCard(MyCard* firMc, MyCard* secMc);
    void moveCard();
    void moveUp(const Point& start, const Point& end);
    void moveDown(const Point& start, const Point& end);
    void moveLeft(const Point& start, const Point& end);
    void moveRight(const Point& start, const Point& end);
    bool checkPass() const;
    void lineDis();

    bool findOnePair();
    void find();
    void normalCard();
    void riffle();
    void autoDelCard();

    void initData();
    void timeCount();
    void gameOver();
    void addScore();
    void combo();
    void fiveSec();
    void gameWin();
    // Parts of the win the modes order with their own steps.
    void clearLines();
    void playWinSound() const;

    // Makes the tiles show `target` (same size): tiles slide to their new
    // cells, missing ones appear, spare ones go. Undo, redo and a mode's
    // re-deal put a board back this way.
    void showBoard(const BoardGrid& target);

    // The tile in a grid cell, or null (empty, out of range).
    MyCard* cardAt(int row, int col) const;
    void setCard(int row, int col, MyCard* tile);
    bool hasFun(const std::string& name) const;

    // The grid as tile types, kept in step with _cardArr by setCard; the
    // link search, shifts, pair search and shuffle run on it.
    BoardGrid board;

    bool pause = false;
    // Won or lost: the pause an outcome sets holds for good.
    bool over() const { return over_; }
    // Play goes on (prepare window closed, pause window resumed), unless
    // the round is over.
    void resume();
    IBoardRoot* _root = nullptr;
    Corvane::Core::Utils::Array _cardArr;
    std::vector<engine::Ref<Corvane::Core::Display::Sprite>> _paintArr;
    Corvane::Core::Utils::Array _numArr;
    std::vector<std::string> _funArr;
    std::vector<engine::Ref<MyCard>> _delArr;
    std::vector<int> _firLineArr, _firColArr, _secLineArr, _secColArr;
    std::vector<Point> _linkPointArr;
    Point _firPoint, _secPoint;
    int _findTimeNum = 0;
    int _num = 2;
    int _frame = 0;
    int _time = 0;
    int _findNum = 0, _riffleNum = 0, _bombNum = 0;
    int ANIMALNUM = 0;
    int _allTime = 0;
    int _fiveSec = 0, _comboNum = 0;
    int _totalScore = 0;
    engine::Ref<Corvane::Core::Utils::Timer> _gametime;
    engine::Ref<MyCard> _firMc, _secMc;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> _cardCon;

private:
    void initRoot();
    void initCon();
    void initStatus();
    void initEvent();
    void placeAt(MyCard* tile, int row, int col);
    MyCard* newTile(int type, int row, int col);
    void dealBoard(const BoardGrid& dealt);
    void slide(MyCard* tile, int row, int col);
    void drawLinkLine();
    void missAt(float x, float y);
    void playSound(int id, float delay = 0) const;

    void applyMoves(const std::vector<BoardGrid::Move>& moves);
    void keepPath(const BoardGrid::Path& path);

    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> page_;
    bool disposed_ = false;
    bool over_ = false;
    std::vector<int> pairTypes_;
    std::vector<BoardGrid::Move> moves_;
    static inline GameManager* current_ = nullptr;
};

}  // namespace duolink
