/*
 * Runs one round of the tile-matching board: it deals the tiles, takes taps, removes linked pairs,
 * shifts what is left, and keeps the clock, score and outcome. The round is held twice, as tiles
 * in _cardArr and as plain types in board, and setCard writes both so that the searches on board
 * speak for the tiles on screen. A tap reaches oneClick, which asks judgeLink and hands a linked
 * pair to delCard; that scores, shifts, checks for a win and makes sure another pair exists. Timed
 * effects are names in _funArr that run walks on every frame, while the one-second clock arrives
 * through timeCount. RoundMode::current() decides what differs between modes. init must come
 * first, and Dispose ends the round.
 */
#include "board/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "board/Data.h"
#include "board/IBoardRoot.h"
#include "board/MyCard.h"
#include "board/RoundMode.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/Graphics.h"
#include "core/display/MovieClip.h"
#include "core/display/Sprite.h"
#include "core/events/Event.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "sound/SoundManage.h"
#include "windows/PopMsgView.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::MovieClip;
using Corvane::Core::Display::Sprite;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Utils::Array;
using Corvane::Core::Utils::Timer;
using Corvane::Core::Utils::TimerEvent;

namespace {

// The types that pay out a prop when paired: delCard adds a shuffle for 40, a hint for 39 and a
// bomb for 38.
bool isProp(int type) { return type == 38 || type == 39 || type == 40; }

// May be null, so the caller has to test it before reading the counts.
const LevelUO* levelRecord() { return RoundMode::current().levelRecord(Data::currentLevel); }

}  // namespace

MyCard* GameManager::cardAt(int row, int col) const {
    return _cardArr.get(row, col, Array::CellType::Object).objectAs<MyCard>();
}

// The one place that writes a tile into a cell. It updates _cardArr and board together, with type
// 0 for no tile; writing either alone would let the link search see a board the player does not.
void GameManager::setCard(int row, int col, MyCard* tile) {
    _cardArr.set(row, col, tile ? engine::Value(static_cast<engine::Object*>(tile)) : engine::Value{});
    board.set(row, col, tile ? tile->type() : 0);
}

bool GameManager::hasFun(const std::string& name) const {
    return std::find(_funArr.begin(), _funArr.end(), name) != _funArr.end();
}

// The order matters: initRoot settles LINE, COL and the container, initCon fills them with tiles,
// initStatus shuffles those, and only then does initEvent start the clock and the frame handler.
void GameManager::init(IBoardRoot* root) {
    _root = root;
    page_ = root ? root->boardPage() : nullptr;
    if (auto p = page_.get()) p->framerate(24);
    _cardArr = Array();
    _paintArr.clear();
    _numArr = Array();
    _funArr.clear();
    initRoot();
    initCon();
    initStatus();
    initEvent();
    current_ = this;
}

void GameManager::initRoot() {
    auto* page = page_.get();
    engine::Node* pageNode = page ? page->node() : nullptr;
    auto* con = engine::Node::create("_cardCon", pageNode)->addComponent<DisplayObjectContainer>();
    _cardCon = con;
    auto* timer = engine::Node::create("_gametime", pageNode)->addComponent<Timer>();
    _gametime = timer;
    if (page) {
        page->addChild(con, true, "_cardCon");
        page->addChild(timer, true, "_gametime");
    }
    timer->init(Timer::TIMER_LOOP_TIMES, 1.0f, Timer::TIMER_ENDLESS);
    timer->timer_currentCount = 0;
    timer->timer_running = false;
    timer->addEventListener(TimerEvent::TIMER, EventHandlerFunction(this, &GameManager::timeCount));

    // When the mode has no size of its own, the level picks one in steps of ten: levels 1 to 10
    // round up to 1 and get 6 x 10, levels 11 to 20 get 7 x 12, everything else 7 x 14.
    if (!RoundMode::current().boardSize(LINE, COL)) {
        switch (static_cast<int>(std::ceil(static_cast<double>(Data::currentLevel) / 10.0))) {
            case 1:
                COL = 10;
                LINE = 6;
                break;
            case 2:
                COL = 12;
                LINE = 7;
                break;
            default:
                COL = 14;
                LINE = 7;
                break;
        }
        con->SetFlashPostion(static_cast<float>((800 - COL * WIDTH) / 2 - 26),
                             static_cast<float>((480 - LINE * HEIGHT) / 2 - 61));
        return;
    }
    // A board of the mode's size is scaled down until it fits below the
    // bar with its ring, and centred.
    const float scale = std::min({1.0f, 780.0f / static_cast<float>((COL + 2) * WIDTH),
                                  400.0f / static_cast<float>((LINE + 2) * HEIGHT)});
    // The scale is capped at 1, so a small board is never enlarged. The offsets below multiply by
    // it because the tiles' own coordinates shrink with the container.
    con->scaleX(scale);
    con->scaleY(scale);
    // A tile's position is its centre: cells 1..COL centre on x = 400.
    con->SetFlashPostion(400.0f - static_cast<float>((COL + 1) * WIDTH) * scale / 2.0f,
                         270.0f - static_cast<float>((LINE + 1) * HEIGHT) * scale / 2.0f);
}

// Sets the target along with the visible position. getPosition works a tile's cell out from the
// target, so moving the tile without it would leave the tile reporting its old cell.
void GameManager::placeAt(MyCard* tile, int row, int col) {
    tile->targetX = static_cast<float>(col * WIDTH);
    tile->targetY = static_cast<float>(row * HEIGHT);
    tile->SetFlashPostion(tile->targetX, tile->targetY);
}

// Deals in reading order, in pairs, with a running number i from 1 for each playing cell; the
// layout is only mixed afterwards by initStatus. A board supplied by the mode skips all of this.
void GameManager::initCon() {
    if (const BoardGrid* dealt = RoundMode::current().dealtBoard()) {
        dealBoard(*dealt);
        return;
    }
    if (RoundMode::current().dealsFromRecord(Data::currentLevel)) {
        const LevelUO* rec = levelRecord();
        if (!rec) {
            engine::Log::error("GameManager: no level record for level ", Data::currentLevel);
        } else {
            _findNum = rec->findCard;
            _riffleNum = rec->reffleCard;
            _bombNum = rec->bombCard;
            // A diffNum of 20 leaves 17 fruit types, numbered 1 to 17. Without a record the counts
            // keep the values they had.
            ANIMALNUM = rec->diffNum - 3;
        }
    } else {
        _findNum = _riffleNum = _bombNum = 4;
        ANIMALNUM = 40;
    }
    // The level file is checked when read; a record from anywhere else
    // still cannot push the deal past the board.
    for (int* n : {&_findNum, &_riffleNum, &_bombNum}) *n = std::clamp(*n, 0, LINE * COL / 2);
    if (ANIMALNUM < 1) {
        // Without a fruit type the dealer has nothing to draw from.
        engine::Log::error("GameManager: level ", Data::currentLevel, " has no fruit type; dealing one");
        ANIMALNUM = 1;
    }
    // The props take the last cells of the deal. On 6 x 10 with two of each, propStart is 60 - 12
    // = 48, so cells 49 to 52 are type 39, 53 to 56 type 40 and 57 to 60 type 38.
    const int propStart = LINE * COL - 2 * (_findNum + _riffleNum + _bombNum);
    const int findEnd = propStart + 2 * _findNum;
    const int riffleEnd = findEnd + 2 * _riffleNum;
    const int bombEnd = riffleEnd + 2 * _bombNum;
    auto* con = _cardCon.get();
    board = BoardGrid(LINE, COL);
    int i = 0;
    for (int row = 0; row <= LINE + 1; ++row) {
        // Each row needs its list in place before the cells of that row are set.
        _cardArr.push(engine::Value(Array::List{}));
        for (int col = 0; col <= COL + 1; ++col) {
            if (row == 0 || row == LINE + 1 || col == 0 || col == COL + 1) {
                _cardArr.set(row, col, engine::Value{});
                continue;
            }
            ++i;
            int type;
            bool listed = true;
            // Fruit pairs are tested first and win over the prop ranges: cells 1 and 2 get type 1,
            // cells 3 and 4 type 2. With 17 types that covers cells 1 to 34; with the default 40
            // it covers all 60 cells of a 6 x 10 board, which then holds types 1 to 30 and no prop
            // range is reached.
            if (i <= 2 * ANIMALNUM)
                type = (i + 1) / 2;
            else if (i > propStart && i <= findEnd)
                type = 39;
            else if (i > findEnd && i <= riffleEnd)
                type = 40;
            else if (i > riffleEnd && i <= bombEnd)
                type = 38;
            else {
                // Filler between the fruit pairs and the props. It needs no entry in _numArr: it
                // is drawn from 1 to ANIMALNUM, and those types were all listed before i got this
                // far.
                type = randomNum();
                listed = false;
            }
            if (listed) {
                const engine::Value typeValue(type);
                // A type is listed once, although its tiles come in pairs. findOnePair draws from
                // this list, so a repeated entry would change both the odds and the number of
                // draws.
                if (!_numArr.Contains(typeValue)) _numArr.push(typeValue);
            }
            DisplayObject* obj = _root ? _root->GetObjectByName("card") : nullptr;
            auto* tile = dynamic_cast<MyCard*>(obj);
            if (!tile) {
                engine::Log::error("GameManager: the root page gave no tile");
                if (obj) obj->Dispose();
                _cardArr.set(row, col, engine::Value{});
                continue;
            }
            if (con) con->addChild(tile);
            tile->init(this, type);
            placeAt(tile, row, col);
            // Comes after init, since setCard copies the tile's type into the grid.
            setCard(row, col, tile);
        }
    }
}

// Hands out each drawn type twice in a row so that filler also comes in pairs: with _num at 2 it
// draws and sets _num to 1, and the next call returns the same _frame and puts _num back to 2.
int GameManager::randomNum() {
    if (_num == 2) {
        _frame = engine::Random::range(1, ANIMALNUM);
        _num = 1;
        return _frame;
    }
    ++_num;
    return _frame;
}

// Swaps every playing cell with a randomly drawn one, drawing the row before the column; a seeded
// round depends on that order. A board dealt by the mode keeps its layout.
void GameManager::initStatus() {
    if (RoundMode::current().dealtBoard()) return;
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col) {
            int r = engine::Random::range(1, LINE);
            int c = engine::Random::range(1, COL);
            // Both tiles are read before either cell is written, so a cell that draws itself just
            // gets its own tile back.
            MyCard* a = cardAt(row, col);
            MyCard* b = cardAt(r, c);
            setCard(row, col, b);
            setCard(r, c, a);
            if (b) placeAt(b, row, col);
            if (a) placeAt(a, r, c);
        }
}

void GameManager::initEvent() {
    // Stays listed until Dispose. run recognises an idle board by this being the sole entry.
    _funArr.push_back("lineDis");
    if (auto t = _gametime.get()) {
        t->reset();
        t->start();
    }
    if (auto p = page_.get())
        p->addEventListener(Event::ENTER_FRAME, EventHandlerFunction(this, &GameManager::run));
}

// The first tap selects a tile. A second tap on a linkable tile of the same type removes the pair;
// on anything else the selection moves to the new tile, and tapping the selected tile again leaves
// it selected.
void GameManager::oneClick(MyCard* tile) {
    // A paused or ended board takes no taps.
    if (!tile || pause) return;
    playSound(GameConfig::ClickClip);
    if (hasFun("normalCard")) {
        // Ends a running hint at once: normalCard counts this up to 91, which is past its limit of
        // 90, so it clears the marks and unlists itself.
        _findTimeNum = 90;
        normalCard();
    }
    if (!_firMc) {
        _firMc = tile;
        tile->select(true);
        return;
    }
    _secMc = tile;
    MyCard* fir = _firMc.get();
    if (tile != fir && tile->type() == fir->type()) {
        tile->select(true);
        // Besides answering, judgeLink leaves the path in _linkPointArr, which delCard draws.
        // judgeLink does not compare types, so that test has to come before it.
        if (judgeLink(fir, tile)) {
            delCard(fir, tile);
            _firMc.reset();
            _secMc.reset();
            return;
        }
    }
    fir->select(false);
    _firMc = tile;
    tile->select(true);
    _secMc.reset();
}

void GameManager::turnBack() {
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col)
            if (auto t = cardAt(row, col)) t->turnBack();
}

void GameManager::turnFront() {
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col)
            if (auto t = cardAt(row, col)) t->turnFront();
    // The first tile of a started pair is marked again once the tiles are face up.
    if (auto f = _firMc.get()) f->select(true);
}

void GameManager::run() {
    // Paused, or only fading link lines that are all gone: nothing moves.
    if (pause || (_paintArr.empty() && _funArr.size() == 1 && _funArr[0] == "lineDis"))
        Corvane::Core::Display::DisplayObject::QuietFrame();
    if (pause) return;
    // The walk rereads the length at every step, so a task that removes
    // itself makes the one behind it wait a frame; kept as the game has it.
    // The tasks a round may list, by name; other names do nothing.
    static constexpr std::pair<std::string_view, void (GameManager::*)()> tasks[] = {
        {"lineDis", &GameManager::lineDis},
        {"fiveSec", &GameManager::fiveSec},
        {"normalCard", &GameManager::normalCard},
    };
    for (size_t i = 0; i < _funArr.size(); ++i) {
        // A copy, because a task that unlists itself erases this very element while the name is
        // still in use.
        const std::string name = _funArr[i];
        for (const auto& [task, step] : tasks)
            if (task == name) {
                (this->*step)();
                break;
            }
        // A task may have paused or disposed the board, after which the rest of the list must not
        // run.
        if (pause || disposed_) return;
    }
}

// Erasing the first match is enough, as no name is listed twice: find ends a running hint before
// listing a new one, and combo lists "fiveSec" only while _comboNum is 0.
void GameManager::delFun(const std::string& name) {
    auto it = std::find(_funArr.begin(), _funArr.end(), name);
    if (it != _funArr.end()) _funArr.erase(it);
}

// A Point holds the row in x and the column in y, the reverse of screen coordinates. The cell
// comes from the target and not the visible position, so a tile still sliding already counts as
// being in its destination cell.
GameManager::Point GameManager::getPosition(const MyCard* tile) const {
    return {std::floor(tile->targetY / HEIGHT), std::floor(tile->targetX / WIDTH)};
}

void GameManager::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Cleared only if it still points here; a later manager may have registered itself in the
    // meantime.
    if (current_ == this) current_ = nullptr;
    if (auto t = _gametime.get()) {
        if (t->running()) t->stop();
        t->Dispose();
    }
    // The frame handler goes before the tiles and lists it works on are torn down.
    if (auto p = page_.get())
        p->removeEventListener(Event::ENTER_FRAME, EventHandlerFunction(this, &GameManager::run));
    _paintArr.clear();
    if (auto con = _cardCon.get()) {
        con->removeAllChild(true);
        con->Dispose();
    }
    _root = nullptr;
    page_.reset();
    _cardArr = Array();
    board = BoardGrid();
    _numArr = Array();
    _funArr.clear();
    _delArr.clear();
    _firMc.reset();
    _secMc.reset();
    _cardCon.reset();
    _gametime.reset();
}

// ---- link search (on the plain grid)

namespace {

using Cell = BoardGrid::Cell;

// x is the row and y the column, as getPosition fills them.
Cell cellOf(const GameManager::Point& p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
GameManager::Point pointOf(Cell c) { return {static_cast<float>(c.row), static_cast<float>(c.col)}; }

// A run in the order the game lists it: own line, toward 0, then away.
void listRun(std::vector<int>& out, int own, int lo, int hi) {
    // With own 4, lo 2 and hi 6 the result is 4, 3, 2, 5, 6.
    out.clear();
    out.push_back(own);
    for (int a = own - 1; a >= lo; --a) out.push_back(a);
    for (int a = own + 1; a <= hi; ++a) out.push_back(a);
}

// The random source handed to both the pair search and the shuffle on the grid; both ends of the
// range are included.
int draw(int lo, int hi) { return engine::Random::range(lo, hi); }

}  // namespace

// Lists columns, while getColNull lists rows. The point's own cell is part of the run even when a
// tile stands on it.
std::vector<int> GameManager::getLineNull(const Point& point) const {
    const Cell c = cellOf(point);
    int lo, hi;
    board.lineRun(c, lo, hi);
    std::vector<int> run;
    listRun(run, c.col, lo, hi);
    return run;
}

std::vector<int> GameManager::getColNull(const Point& point) const {
    const Cell c = cellOf(point);
    int lo, hi;
    board.colRun(c, lo, hi);
    std::vector<int> run;
    listRun(run, c.row, lo, hi);
    return run;
}

bool GameManager::canLink(const Point& startP, const Point& endP) const {
    return board.canLink(cellOf(startP), cellOf(endP));
}

// The found path's points and the runs it was found on, as the fields hold them.
void GameManager::keepPath(const BoardGrid::Path& path) {
    _firPoint = pointOf(path.points[0]);
    _secPoint = pointOf(path.points[3]);
    _linkPointArr.assign({_firPoint, pointOf(path.points[1]), pointOf(path.points[2]), _secPoint});
}

// Clears the old path first, so a failed search leaves _linkPointArr empty. The four runs are
// filled whatever the outcome; the verdict comes from board.judgeLink, which works from the cells
// and not from these lists.
bool GameManager::judgeLink(const MyCard* fir, const MyCard* sec) {
    _firLineArr.clear();
    _firColArr.clear();
    _secLineArr.clear();
    _secColArr.clear();
    _linkPointArr.clear();
    if (!fir || !sec) return false;
    _firPoint = getPosition(fir);
    _secPoint = getPosition(sec);
    const Cell a = cellOf(_firPoint), b = cellOf(_secPoint);
    int lo, hi;
    board.lineRun(a, lo, hi);
    listRun(_firLineArr, a.col, lo, hi);
    board.lineRun(b, lo, hi);
    listRun(_secLineArr, b.col, lo, hi);
    board.colRun(a, lo, hi);
    listRun(_firColArr, a.row, lo, hi);
    board.colRun(b, lo, hi);
    listRun(_secColArr, b.row, lo, hi);
    BoardGrid::Path path;
    if (!board.judgeLink(a, b, &path)) return false;
    keepPath(path);
    return true;
}

// ---- boards a mode deals and puts back

MyCard* GameManager::newTile(int type, int row, int col) {
    // Makes, places and lists a tile but does not write its cell; the caller does that with
    // setCard. Null means the root gave no usable tile, and the cell then stays empty.
    DisplayObject* obj = _root ? _root->GetObjectByName("card") : nullptr;
    auto* tile = dynamic_cast<MyCard*>(obj);
    if (!tile) {
        engine::Log::error("GameManager: the root page gave no tile");
        if (obj) obj->Dispose();
        return nullptr;
    }
    if (auto* con = _cardCon.get()) con->addChild(tile);
    tile->init(this, type);
    placeAt(tile, row, col);
    const engine::Value typeValue(type);
    if (!_numArr.Contains(typeValue)) _numArr.push(typeValue);
    return tile;
}

// Builds the rows as initCon does but takes each type from the given board. The ring and cells of
// type 0 stay empty, and newTile collects the types for the pair search.
void GameManager::dealBoard(const BoardGrid& dealt) {
    _findNum = _riffleNum = _bombNum = 0;
    board = BoardGrid(LINE, COL);
    for (int row = 0; row <= LINE + 1; ++row) {
        _cardArr.push(engine::Value(Array::List{}));
        for (int col = 0; col <= COL + 1; ++col) {
            _cardArr.set(row, col, engine::Value{});
            const int type = row >= 1 && row <= LINE && col >= 1 && col <= COL ? dealt.at(row, col) : 0;
            if (type > 0)
                if (MyCard* tile = newTile(type, row, col)) setCard(row, col, tile);
        }
    }
}

void GameManager::showBoard(const BoardGrid& target) {
    if (auto f = _firMc.get()) f->select(false);
    _firMc.reset();
    _secMc.reset();
    if (hasFun("normalCard")) {
        _findTimeNum = 90;
        normalCard();
    }
    // Tiles already on a cell of their type stay; the others of each type
    // slide to the type's remaining cells in reading order; missing tiles
    // are made where they belong and spare ones go.
    std::vector<std::vector<MyCard*>> spare;
    std::vector<std::vector<Cell>> open;
    // Grows the table on demand so that any type can be an index. The reference it returns holds
    // only until the next call on the same table.
    auto slot = [](auto& v, int type) -> auto& {
        if (static_cast<size_t>(type) >= v.size()) v.resize(static_cast<size_t>(type) + 1);
        return v[static_cast<size_t>(type)];
    };
    // Tiles that stay put, stored flat by row * (COL + 2) + col, the same layout as the grid.
    std::vector<MyCard*> keep(static_cast<size_t>((LINE + 2) * (COL + 2)), nullptr);
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col) {
            MyCard* t = cardAt(row, col);
            const int want = target.at(row, col);
            if (t && t->type() == want) {
                keep[static_cast<size_t>(row * (COL + 2) + col)] = t;
                continue;
            }
            if (t) slot(spare, t->type()).push_back(t);
            if (want > 0) slot(open, want).push_back({row, col});
        }
    // Empties every cell whose tile does not stay before anything slides, because slide fills the
    // new cell without clearing the old one.
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col)
            setCard(row, col, keep[static_cast<size_t>(row * (COL + 2) + col)]);
    // With two spare tiles of a type and three open cells, two tiles slide and the third is made;
    // with three spare and one open, one slides and two are left for the last loop to dispose.
    for (size_t type = 0; type < open.size(); ++type) {
        auto& tiles = slot(spare, static_cast<int>(type));
        size_t used = 0;
        for (const Cell& c : open[type]) {
            if (used < tiles.size()) {
                MyCard* t = tiles[used++];
                // Stops a slide still under way before a new one starts from the tile's present
                // position.
                t->stopTween();
                slide(t, c.row, c.col);
            } else if (MyCard* t = newTile(static_cast<int>(type), c.row, c.col)) {
                setCard(c.row, c.col, t);
            }
        }
        // Drops the tiles that found a cell, so that only the surplus is disposed below.
        tiles.erase(tiles.begin(), tiles.begin() + static_cast<long>(used));
    }
    for (auto& tiles : spare)
        for (MyCard* t : tiles) {
            t->colliderEnable(false);
            t->Dispose();
        }
}

// ---- removal and shifts

void GameManager::delCard(MyCard* firMc, MyCard* secMc) {
    if (!firMc || !secMc) return;
    auto* con = _cardCon.get();
    // Read now, since the tile is disposed further down.
    const int propType = firMc->type();
    if (isProp(propType)) {
        DisplayObject* obj = _root ? _root->GetObjectByName("bounsview") : nullptr;
        if (auto* pop = dynamic_cast<PopMsgView*>(obj)) {
            if (con) con->addChild(pop);
            pop->SetFlashPostion(secMc->x(), secMc->y());
            pop->init(propType == 40 ? 2 : propType == 39 ? 1 : 0, 0, 0, nullptr);
        } else if (obj) {
            obj->Dispose();
        }
        if (_root) {
            if (propType == 40)
                _root->addRiffleNum();
            else if (propType == 39)
                _root->addFindNum();
            else
                _root->addBombNum();
        }
    }
    if (RoundMode::current().combos()) combo();
    addScore();
    // Draws the path left by the search that chose this pair, so it must run before findOnePair
    // below replaces _linkPointArr.
    drawLinkLine();

    // Cells and visible positions are taken before the tiles are disposed. The two can differ
    // while a tile slides: the cell is where it is going, x and y are where the effect should
    // appear.
    const Point p1 = getPosition(firMc), p2 = getPosition(secMc);
    const float x1 = firMc->x(), y1 = firMc->y(), x2 = secMc->x(), y2 = secMc->y();
    firMc->colliderEnable(false);
    secMc->colliderEnable(false);
    firMc->Dispose();
    secMc->Dispose();
    missAt(x1, y1);
    missAt(x2, y2);
    playSound(GameConfig::DismissClip);
    setCard(static_cast<int>(p1.x), static_cast<int>(p1.y), nullptr);
    setCard(static_cast<int>(p2.x), static_cast<int>(p2.y), nullptr);
    // Shifts only after both cells are empty, since tiles slide into the gaps, and does so twice
    // for each removed pair.
    moveCard();
    moveCard();
    // The cells are those the pair occupied before the shifts.
    RoundMode::current().taken(*this, cellOf(p1), cellOf(p2));
    // Must come before the search: an empty board never yields a pair, and the loop below would
    // shuffle forever.
    if (checkPass()) {
        gameWin();
        return;
    }
    // The same searches and shuffles, in the same order, as without a
    // mode that re-deals: a seeded round draws the same numbers.
    bool found = findOnePair();
    // A mode that re-deals takes over here, and no shuffle follows.
    if (!found && RoundMode::current().reDeal(*this)) return;
    while (!found) {
        // A shuffle keeps the tiles and the occupied cells but may still leave no link, hence the
        // new search after each one.
        riffle();
        found = findOnePair();
    }
}

void GameManager::missAt(float x, float y) {
    DisplayObject* obj = _root ? _root->GetObjectByName("miss") : nullptr;
    auto* mc = dynamic_cast<MovieClip*>(obj);
    if (!mc) {
        if (obj) obj->Dispose();
        return;
    }
    if (auto con = _cardCon.get()) con->addChild(mc);
    mc->init(1, 12, true, false);
    mc->rendererLayer("GroundLayer", 5);
    mc->SetFlashPostion(x, y);
    mc->play();
}

// The cell changes at once and the picture follows. The old cell is left as it was, so the caller
// has to clear it.
void GameManager::slide(MyCard* tile, int row, int col) {
    setCard(row, col, tile);
    tile->targetX = static_cast<float>(col * WIDTH);
    tile->targetY = static_cast<float>(row * HEIGHT);
    tile->MoveTo(tile->targetX, tile->targetY);
}

// The grid has slid already; the tiles follow it move by move.
void GameManager::applyMoves(const std::vector<BoardGrid::Move>& moves) {
    for (const auto& m : moves) {
        // The moves must be replayed in their order. If one tile goes from row 3 to 2 and the next
        // from 4 to 3, doing the second first would overwrite the first tile in row 3. Replayed in
        // order, the writes to the grid end in the state it already has.
        MyCard* t = cardAt(m.from.row, m.from.col);
        if (!t) continue;
        slide(t, m.to.row, m.to.col);
        setCard(m.from.row, m.from.col, nullptr);
    }
}

void GameManager::moveUp(const Point& start, const Point& end) {
    // The grid appends to the list, so moves of an earlier shift would otherwise be replayed.
    moves_.clear();
    board.moveUp(cellOf(start), cellOf(end), &moves_);
    applyMoves(moves_);
}

void GameManager::moveDown(const Point& start, const Point& end) {
    moves_.clear();
    board.moveDown(cellOf(start), cellOf(end), &moves_);
    applyMoves(moves_);
}

void GameManager::moveLeft(const Point& start, const Point& end) {
    moves_.clear();
    board.moveLeft(cellOf(start), cellOf(end), &moves_);
    applyMoves(moves_);
}

void GameManager::moveRight(const Point& start, const Point& end) {
    moves_.clear();
    board.moveRight(cellOf(start), cellOf(end), &moves_);
    applyMoves(moves_);
}

void GameManager::moveCard() {
    moves_.clear();
    board.shift(RoundMode::current().shiftDigit(Data::currentLevel), &moves_);
    applyMoves(moves_);
}

// Relies on setCard having kept the grid in step with the tiles.
bool GameManager::checkPass() const { return board.cleared(); }

void GameManager::lineDis() {
    // The index advances only when nothing was erased, since an erase brings the next line to the
    // same place.
    for (size_t i = 0; i < _paintArr.size();) {
        Sprite* s = _paintArr[i].get();
        if (!s) {
            _paintArr.erase(_paintArr.begin() + static_cast<long>(i));
            continue;
        }
        // A line that starts at full opacity fades in roughly ten frames, under half a second at
        // 24 frames per second.
        s->alpha(s->alpha() - 0.1f);
        if (s->alpha() < 0) {
            s->Dispose();
            _paintArr.erase(_paintArr.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

// ---- props

bool GameManager::findOnePair() {
    // Success leaves two entries in _delArr and the path in _linkPointArr; failure leaves both
    // empty. delCard calls this too, so any earlier pair or path is lost after a removal.
    pairTypes_.clear();
    for (int i = 0; i < _numArr.length(); ++i) pairTypes_.push_back(static_cast<int>(_numArr[i].number()));
    _delArr.clear();
    BoardGrid::Pair pair;
    if (!board.findOnePair(pairTypes_, draw, &pair)) {
        _linkPointArr.clear();
        return false;
    }
    _delArr = {cardAt(pair.a.row, pair.a.col), cardAt(pair.b.row, pair.b.col)};
    keepPath(pair.path);
    return true;
}

void GameManager::find() {
    playSound(GameConfig::HintClip);
    if (hasFun("normalCard")) {
        _findTimeNum = 90;
        normalCard();
    }
    if (findOnePair()) {
        for (auto& t : _delArr)
            if (auto c = t.get()) c->select(true);
        // Listed only when a pair was marked. The marks then stay for about 90 frames, 3.75
        // seconds at 24 frames per second.
        _funArr.push_back("normalCard");
    }
}

void GameManager::normalCard() {
    ++_findTimeNum;
    if (_findTimeNum >= 90) {
        _findTimeNum = 0;
        delFun("normalCard");
        for (auto& t : _delArr)
            if (auto c = t.get()) c->select(false);
    }
}

void GameManager::riffle() {
    playSound(GameConfig::RifrushClip);
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col)
            if (MyCard* t = cardAt(row, col)) {
                // Tiles still sliding jump to their targets first, or an old slide would go on
                // pulling a tile away from the cell it is dealt to.
                t->stopTween();
                t->SetFlashPostion(t->targetX, t->targetY);
            }
    std::vector<std::pair<BoardGrid::Cell, BoardGrid::Cell>> swaps;
    board.riffle(draw, &swaps);
    // board is already shuffled while _cardArr still has the old order. Repeating the swaps one by
    // one brings the tiles to the same result, and a cell may take part in several swaps, so the
    // order counts.
    for (const auto& [p, q] : swaps) {
        MyCard* a = cardAt(p.row, p.col);
        MyCard* b = cardAt(q.row, q.col);
        setCard(p.row, p.col, b);
        setCard(q.row, q.col, a);
        if (b) placeAt(b, p.row, p.col);
        if (a) placeAt(a, q.row, q.col);
    }
}

// Removes a pair without taps. When nothing links it shuffles instead and removes no tile on this
// call.
void GameManager::autoDelCard() {
    if (hasFun("normalCard")) {
        _findTimeNum = 90;
        normalCard();
    }
    if (!findOnePair()) {
        riffle();
        return;
    }
    playSound(GameConfig::BombClip);
    if (auto f = _firMc.get()) {
        f->select(false);
        _firMc.reset();
    }
    // The pair is taken out of _delArr first, because the search at the end of delCard refills
    // that list.
    _firMc = _delArr[0].get();
    _secMc = _delArr[1].get();
    MyCard* a = _firMc.get();
    MyCard* b = _secMc.get();
    if (a && b) delCard(a, b);
    _firMc.reset();
    _secMc.reset();
}

// ---- clock, score, outcome

void GameManager::initData() { _allTime = Data::time; }

void GameManager::timeCount() {
    if (pause) return;
    ++_time;
    if (RoundMode::current().countsUp()) {
        if (_root) _root->ChangeGameTime(_time);
        return;
    }
    // With _allTime at 60, the hurry sound starts at _time 49, when 11 is left. The display still
    // shows 0 at 60, and the round is lost on the next tick.
    const int left = _allTime - _time;
    if (left < 0) {
        gameOver();
        return;
    }
    if (left <= 11) playSound(GameConfig::HurryClip, 0.2f);
    if (_root) _root->ChangeGameTime(left);
}

void GameManager::resume() {
    // Once gameOver or gameWin has set over_, the board stays paused.
    if (!over_) pause = false;
}

void GameManager::gameOver() {
    // Set first, so that taps, frames and clock ticks are refused from here on.
    pause = true;
    over_ = true;
    playSound(GameConfig::GameOverClip);
    if (_root) _root->gameLose();
}

void GameManager::addScore() {
    // Counted even when the mode does not show it, since gameWin passes the total on as the link
    // score.
    _totalScore += 100;
    if (RoundMode::current().showsScore() && _root) _root->ChangeScore(_totalScore);
}

// The first pair only opens the combo. Each further pair before it lapses takes 3 off the elapsed
// time, so 10 becomes 7 and 2 becomes 0, never less. Every pair restarts the countdown in
// _fiveSec.
void GameManager::combo() {
    if (_comboNum == 0) _funArr.push_back("fiveSec");
    _fiveSec = 0;
    const int before = _comboNum;
    ++_comboNum;
    if (before >= 1) _time -= 3;
    if (_time <= 0) _time = 0;
}

void GameManager::fiveSec() {
    ++_fiveSec;
    // The combo lapses after 30 frames without a pair, 1.25 seconds at 24 frames per second. The
    // count and the list entry are cleared together, because combo takes a count of 0 to mean that
    // the task is not listed.
    if (_fiveSec >= 30) {
        _comboNum = 0;
        delFun("fiveSec");
    }
}

void GameManager::gameWin() {
    pause = true;
    over_ = true;
    // Each unit of time left is worth 20 points: 100 allowed and 40 used gives 1200. Both scores
    // are stored before the mode is told of the win.
    Data::timeScore = (_allTime - _time) * 20;
    Data::linkScore = _totalScore;
    RoundMode::current().won(*this);
}

// Removes the lines at once instead of letting lineDis fade them.
void GameManager::clearLines() {
    for (auto& l : _paintArr)
        if (auto s = l.get()) s->Dispose();
    _paintArr.clear();
}

void GameManager::playWinSound() const { playSound(GameConfig::LevelClearClip); }

void GameManager::drawLinkLine() {
    auto* con = _cardCon.get();
    if (!con) return;
    auto* line = engine::Node::create("line", con->node())->addComponent<Sprite>();
    con->addChild(line);
    if (auto* g = line->graphics()) {
        // High contrast: thick and nearly black, whatever the tiles under it.
        const bool strong = settings::current().highContrast;
        g->lineStyle(strong ? engine::Color{0.05f, 0.04f, 0.12f, 1} : engine::Color{0, 0, 1, 1},
                     DisplayObject::GraphicsLineType::graphicsbitmapLine, strong ? 0.09f : 0.04f, 1, "GroundLayer",
                     3);
        g->GroupGraphics(true);
        // The column in y gives the horizontal position and the row in x the vertical one. The
        // line is a child of the tile container, so these are the same coordinates placeAt gives
        // the tiles.
        for (const Point& p : _linkPointArr) g->lineTo(p.y * WIDTH, p.x * HEIGHT);
    }
    // Keeps the line from catching taps meant for the tiles beneath it.
    line->mouseEnabled(false);
    _paintArr.push_back(line);
}

void GameManager::playSound(int id, float delay) const {
    auto* page = page_.get();
    // Stays silent when there is no page or its sound object is not a SoundManage.
    if (auto* s = page ? dynamic_cast<SoundManage*>(page->Sound()) : nullptr) s->PlaySound(id, 1, 0, delay);
}

}  // namespace duolink
