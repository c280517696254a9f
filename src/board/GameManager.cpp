/*
 * Runs one round on the tiles: deals and shuffles them, removes linked pairs, shifts the rest,
 * keeps time and score and reports to the root page. init reads Data::gameMode and
 * Data::currentLevel, so both must be set first. Frame events drive run, which works through the
 * task names in _funArr, and the timer drives timeCount; both do nothing while `pause` is set. A
 * click goes through oneClick and judgeLink to delCard. _cardArr and the tiles' target positions
 * describe the same layout and must change together.
 */
#include "board/GameManager.h"

#include <algorithm>
#include <cmath>

#include "board/Data.h"
#include "board/IBoardRoot.h"
#include "board/MyCard.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/Graphics.h"
#include "core/display/MovieClip.h"
#include "core/display/Sprite.h"
#include "core/events/Event.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/base/Random.h"
#include "sound/SoundManage.h"
#include "windows/PopMsgView.h"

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

bool isProp(int type) { return type == 38 || type == 39 || type == 40; }

// Levels count from 1 and the list from 0, so level 1 reads index 0. Level 0 or a level past the
// end gives null, which callers have to handle.
const LevelUO* levelRecord() {
    const auto& list = Data::isNormal() ? GameConfig::levelList : GameConfig::endLesslevelList;
    int i = Data::currentLevel - 1;
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(i)];
}

}  // namespace

MyCard* GameManager::cardAt(int row, int col) const {
    return _cardArr.get(row, col, Array::CellType::Object).objectAs<MyCard>();
}

void GameManager::setCard(int row, int col, MyCard* tile) {
    _cardArr.set(row, col, tile ? engine::Value(static_cast<engine::Object*>(tile)) : engine::Value{});
}

bool GameManager::hasFun(const std::string& name) const {
    return std::find(_funArr.begin(), _funArr.end(), name) != _funArr.end();
}

// The order matters: initRoot chooses COL and LINE and creates the container and the timer,
// initCon deals, initStatus shuffles what was dealt and initEvent starts the clock. current_ is
// set last, so current() does not give out this board half built.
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

    // Rounds up in tens: level 10 gives 1.0 and band 1 with 60 cells, level 11 gives 1.1 and so
    // band 2 with 84. Levels above 20, and level 0, take the default of 98 cells.
    int band = static_cast<int>(std::ceil(static_cast<double>(Data::currentLevel) / 10.0));
    switch (band) {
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
}

// Sets the target along with the position, because getPosition works out a tile's cell from its
// target. Use it when a tile changes slots without a tween.
void GameManager::placeAt(MyCard* tile, int row, int col) {
    tile->targetX = static_cast<float>(col * WIDTH);
    tile->targetY = static_cast<float>(row * HEIGHT);
    tile->SetFlashPostion(tile->targetX, tile->targetY);
}

void GameManager::initCon() {
    // Endless rounds read a record only up to level 30 and use the fixed counts below after that;
    // normal rounds need a record for every level.
    if (Data::isNormal() || Data::currentLevel <= 30) {
        const LevelUO* rec = levelRecord();
        if (!rec) {
            engine::Log::error("GameManager: no level record for level ", Data::currentLevel);
        } else {
            _findNum = rec->findCard;
            _riffleNum = rec->reffleCard;
            _bombNum = rec->bombCard;
            ANIMALNUM = rec->diffNum - 3;
        }
    } else {
        _findNum = _riffleNum = _bombNum = 4;
        ANIMALNUM = 40;
    }
    if (ANIMALNUM < 1) {
        // Without a fruit type the dealer has nothing to draw from.
        engine::Log::error("GameManager: level ", Data::currentLevel, " has no fruit type; dealing one");
        ANIMALNUM = 1;
    }
    // Cells are numbered from 1 in reading order, and the props take the end of that range, two
    // tiles per count. With 98 cells and 4 of each prop the four bounds are 74, 82, 90 and 98.
    const int propStart = LINE * COL - 2 * (_findNum + _riffleNum + _bombNum);
    const int findEnd = propStart + 2 * _findNum;
    const int riffleEnd = findEnd + 2 * _riffleNum;
    const int bombEnd = riffleEnd + 2 * _bombNum;
    auto* con = _cardCon.get();
    int i = 0;
    for (int row = 0; row <= LINE + 1; ++row) {
        _cardArr.push(engine::Value(Array::List{}));
        for (int col = 0; col <= COL + 1; ++col) {
            // The ring stays empty so that a link can run around the outside of the field.
            if (row == 0 || row == LINE + 1 || col == 0 || col == COL + 1) {
                _cardArr.set(row, col, engine::Value{});
                continue;
            }
            ++i;
            int type;
            bool listed = true;
            // Deals one pair of each fruit type first: i = 1 and 2 give type 1, i = 3 and 4 give
            // type 2. The tests run in order, so this one wins where its range reaches past
            // propStart.
            if (i <= 2 * ANIMALNUM)
                type = (i + 1) / 2;
            else if (i > propStart && i <= findEnd)
                type = 39;
            else if (i > findEnd && i <= riffleEnd)
                type = 40;
            else if (i > riffleEnd && i <= bombEnd)
                type = 38;
            else {
                // A type drawn here lies in 1..ANIMALNUM, and the pairs dealt first have already
                // listed all of those.
                type = randomNum();
                listed = false;
            }
            if (listed) {
                // Keeps one entry per type, however many tiles it has. findOnePair draws from this
                // list, so a type missing here would never be found as a pair.
                const engine::Value typeValue(type);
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
            setCard(row, col, tile);
        }
    }
}

// Hands out each drawn type twice in a row, which keeps its tile count even. With _num at 2 it
// draws, say, 5 and sets _num to 1; the next call returns 5 again and brings _num back to 2.
int GameManager::randomNum() {
    if (_num == 2) {
        _frame = engine::Random::range(1, ANIMALNUM);
        _num = 1;
        return _frame;
    }
    ++_num;
    return _frame;
}

// Swaps each playing cell with one drawn from the whole field and moves both tiles' targets with
// their slots. Drawing the same cell just writes it back.
void GameManager::initStatus() {
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col) {
            int r = engine::Random::range(1, LINE);
            int c = engine::Random::range(1, COL);
            MyCard* a = cardAt(row, col);
            MyCard* b = cardAt(r, c);
            setCard(row, col, b);
            setCard(r, c, a);
            if (b) placeAt(b, row, col);
            if (a) placeAt(a, r, c);
        }
}

void GameManager::initEvent() {
    _funArr.push_back("lineDis");
    if (auto t = _gametime.get()) {
        t->reset();
        t->start();
    }
    if (auto p = page_.get())
        p->addEventListener(Event::ENTER_FRAME, EventHandlerFunction(this, &GameManager::run));
}

// A first click only selects. A second click on another tile of the same type that links removes
// both; any other second click makes its tile the new first pick.
void GameManager::oneClick(MyCard* tile) {
    if (!tile) return;
    playSound(GameConfig::ClickClip);
    if (hasFun("normalCard")) {
        // Puts the counter at its limit so that normalCard ends the running hint now, while
        // _delArr still names the highlighted tiles; a removal would refill it with another pair.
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
        if (judgeLink(fir, tile)) {
            delCard(fir, tile);
            _firMc.reset();
            _secMc.reset();
            return;
        }
    }
    // Deselecting comes first, so clicking the picked tile again leaves it selected.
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
    if (auto f = _firMc.get()) f->select(true);
}

void GameManager::run() {
    if (pause) return;
    // The walk rereads the length at every step, so a task that removes
    // itself makes the one behind it wait a frame; kept as the game has it.
    for (size_t i = 0; i < _funArr.size(); ++i) {
        const std::string name = _funArr[i];
        if (name == "lineDis")
            lineDis();
        else if (name == "fiveSec")
            fiveSec();
        else if (name == "normalCard")
            normalCard();
        if (pause || disposed_) return;
    }
}

void GameManager::delFun(const std::string& name) {
    auto it = std::find(_funArr.begin(), _funArr.end(), name);
    if (it != _funArr.end()) _funArr.erase(it);
}

// Returns the row in x and the column in y: a target of (3 * WIDTH, 2 * HEIGHT) gives {2, 3}.
// Using the target instead of the live position gives a sliding tile the cell it is heading for.
GameManager::Point GameManager::getPosition(const MyCard* tile) const {
    return {std::floor(tile->targetY / HEIGHT), std::floor(tile->targetX / WIDTH)};
}

// A second call does nothing. current_ is cleared only if it still points here, so a board that
// has since taken over stays current. The frame listener is removed with the same object and
// method it was added with, so run is no longer called for this board.
void GameManager::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (current_ == this) current_ = nullptr;
    if (auto t = _gametime.get()) {
        if (t->running()) t->stop();
        t->Dispose();
    }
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
    _numArr = Array();
    _funArr.clear();
    _delArr.clear();
    _firMc.reset();
    _secMc.reset();
    _cardCon.reset();
    _gametime.reset();
}

// ---- link search

std::vector<int> GameManager::getLineNull(const Point& point) const {
    const int r = static_cast<int>(point.x), c = static_cast<int>(point.y);
    // The cell's own column comes first without a test, since the cell holds the tile itself. With
    // columns 2 and 3 empty and 1 and 5 filled, column 4 gives {4, 3, 2}. This order decides which
    // path judgeLink meets first.
    std::vector<int> run{c};
    for (int a = c - 1; a >= 0 && !cardAt(r, a); --a) run.push_back(a);
    for (int a = c + 1; a <= COL + 1 && !cardAt(r, a); ++a) run.push_back(a);
    return run;
}

std::vector<int> GameManager::getColNull(const Point& point) const {
    const int r = static_cast<int>(point.x), c = static_cast<int>(point.y);
    std::vector<int> run{r};
    for (int a = r - 1; a >= 0 && !cardAt(a, c); --a) run.push_back(a);
    for (int a = r + 1; a <= LINE + 1 && !cardAt(a, c); ++a) run.push_back(a);
    return run;
}

// Looks only at cells strictly between the two points, as the points may be the tiles themselves.
// Points that share neither row nor column give true, so callers pass points on one line.
bool GameManager::canLink(const Point& startP, const Point& endP) const {
    const int r1 = static_cast<int>(startP.x), c1 = static_cast<int>(startP.y);
    const int r2 = static_cast<int>(endP.x), c2 = static_cast<int>(endP.y);
    if (r1 == r2) {
        for (int c = std::min(c1, c2) + 1; c < std::max(c1, c2); ++c)
            if (cardAt(r1, c)) return false;
    } else if (c1 == c2) {
        for (int r = std::min(r1, r2) + 1; r < std::max(r1, r2); ++r)
            if (cardAt(r, c1)) return false;
    }
    return true;
}

bool GameManager::judgeLink(const MyCard* fir, const MyCard* sec) {
    _firLineArr.clear();
    _firColArr.clear();
    _secLineArr.clear();
    _secColArr.clear();
    _linkPointArr.clear();
    if (!fir || !sec) return false;
    _firPoint = getPosition(fir);
    _secPoint = getPosition(sec);
    _firLineArr = getLineNull(_firPoint);
    _secLineArr = getLineNull(_secPoint);
    _firColArr = getColNull(_firPoint);
    _secColArr = getColNull(_secPoint);
    const float r1 = _firPoint.x, r2 = _secPoint.x, c1 = _firPoint.y, c2 = _secPoint.y;
    // A column in both row runs can be reached from each tile, so only the vertical stretch
    // between the rows is left to test. The first match wins and leaves its four points in
    // _linkPointArr for drawLinkLine; the shared rows are tried only when no column works.
    for (int a : _firLineArr)
        for (int b : _secLineArr)
            if (a == b && canLink({r1, float(a)}, {r2, float(a)})) {
                _linkPointArr = {_firPoint, {r1, float(a)}, {r2, float(a)}, _secPoint};
                return true;
            }
    for (int a : _firColArr)
        for (int b : _secColArr)
            if (a == b && canLink({float(a), c1}, {float(a), c2})) {
                _linkPointArr = {_firPoint, {float(a), c1}, {float(a), c2}, _secPoint};
                return true;
            }
    return false;
}

// ---- removal and shifts

void GameManager::delCard(MyCard* firMc, MyCard* secMc) {
    // Expects _linkPointArr to hold the path of this very pair, so a successful judgeLink for it
    // must be the last one run before this call.
    if (!firMc || !secMc) return;
    auto* con = _cardCon.get();
    const int propType = firMc->type();
    // Removing a pair of props earns one use of it: type 40 adds a riffle, 39 a find and 38 a
    // bomb, with the message numbers 2, 1 and 0.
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
    if (Data::gameMode == Data::ENDLESS) combo();
    addScore();
    drawLinkLine();

    // Cells and positions are read before the tiles are disposed, because the effects and the
    // clearing of the slots below still need them.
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
    // One sweep closes a gap one cell deep. Two tiles taken from the same column or row can leave
    // a gap of two, so the shift runs twice.
    moveCard();
    moveCard();
    // Has to come before the pair search: on an empty board no pair can be found, and the loop
    // below would not end.
    if (checkPass()) {
        gameWin();
        return;
    }
    while (!findOnePair()) riffle();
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

// The slot and the target change at once while the tween only catches up visually, so later
// searches see the final layout. The caller must clear the slot the tile came from.
void GameManager::slide(MyCard* tile, int row, int col) {
    setCard(row, col, tile);
    tile->targetX = static_cast<float>(col * WIDTH);
    tile->targetY = static_cast<float>(row * HEIGHT);
    tile->MoveTo(tile->targetX, tile->targetY);
}

// Rows are in x and columns in y. Going from the first row onward lets each slot just vacated be
// filled by the tile behind it in the same sweep; the other three directions also start at the
// edge they pack toward.
void GameManager::moveUp(const Point& start, const Point& end) {
    const int c0 = int(start.y), c1 = int(end.y);
    for (int a = int(start.x); a + 1 <= int(end.x); ++a)
        for (int c = c0; c <= c1; ++c)
            if (MyCard* t = cardAt(a + 1, c); t && !cardAt(a, c)) {
                slide(t, a, c);
                setCard(a + 1, c, nullptr);
            }
}

void GameManager::moveDown(const Point& start, const Point& end) {
    const int c0 = int(start.y), c1 = int(end.y);
    for (int a = int(end.x); a - 1 >= int(start.x); --a)
        for (int c = c0; c <= c1; ++c)
            if (MyCard* t = cardAt(a - 1, c); t && !cardAt(a, c)) {
                slide(t, a, c);
                setCard(a - 1, c, nullptr);
            }
}

void GameManager::moveLeft(const Point& start, const Point& end) {
    const int r0 = int(start.x), r1 = int(end.x);
    for (int a = int(start.y); a + 1 <= int(end.y); ++a)
        for (int r = r0; r <= r1; ++r)
            if (MyCard* t = cardAt(r, a + 1); t && !cardAt(r, a)) {
                slide(t, r, a);
                setCard(r, a + 1, nullptr);
            }
}

void GameManager::moveRight(const Point& start, const Point& end) {
    const int r0 = int(start.x), r1 = int(end.x);
    for (int a = int(end.y); a - 1 >= int(start.y); --a)
        for (int r = r0; r <= r1; ++r)
            if (MyCard* t = cardAt(r, a - 1); t && !cardAt(r, a)) {
                slide(t, r, a);
                setCard(r, a - 1, nullptr);
            }
}

void GameManager::moveCard() {
    const float L = float(LINE), C = float(COL);
    const float H = float(LINE / 2), W = float(COL / 2);
    // The last digit of the level picks the shift: level 23 gives 3 and moves the whole field up,
    // while digits 0 and 1 leave the gaps open. With 7 lines H is 3, so the upper half has rows 1
    // to 3 and the lower half rows 4 to 7.
    switch (((Data::currentLevel % 10) + 10) % 10) {
        case 2:
            moveUp({1, 1}, {H, C});
            moveDown({H + 1, 1}, {L, C});
            break;
        case 3:
            moveUp({1, 1}, {L, C});
            break;
        case 4:
            moveDown({1, 1}, {L, C});
            break;
        case 5:
            moveRight({1, 1}, {L, C});
            break;
        case 6:
            moveLeft({1, 1}, {L, C});
            break;
        case 7:
            moveLeft({1, 1}, {L, W});
            moveRight({1, W + 1}, {L, C});
            break;
        case 8:
            moveLeft({1, 1}, {H, C});
            moveRight({H + 1, 1}, {L, C});
            break;
        case 9:
            moveRight({1, 1}, {H, W});
            moveDown({1, 1}, {H, W});
            moveLeft({1, W + 1}, {H, C});
            moveDown({1, W + 1}, {H, C});
            moveRight({H + 1, 1}, {L, W});
            moveUp({H + 1, 1}, {L, W});
            moveLeft({H + 1, W + 1}, {L, C});
            moveUp({H + 1, W + 1}, {L, C});
            break;
        default:
            break;
    }
}

bool GameManager::checkPass() const {
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col)
            if (cardAt(row, col)) return false;
    return true;
}

void GameManager::lineDis() {
    // The index moves on only when the entry stays, because erasing brings the next line into the
    // same place.
    for (size_t i = 0; i < _paintArr.size();) {
        Sprite* s = _paintArr[i].get();
        if (!s) {
            _paintArr.erase(_paintArr.begin() + static_cast<long>(i));
            continue;
        }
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
    // Types are struck from a copy, so _numArr stays whole for the next search. Each round draws a
    // type at random and tries its tiles pairwise in reading order. On success _delArr holds the
    // pair and _linkPointArr its path; on failure _delArr is empty.
    Array copy = Array().concat(_numArr);
    _delArr.clear();
    bool found = false;
    while (!found && copy.length() > 0) {
        const int index = engine::Random::range(0, copy.length() - 1);
        const int t = static_cast<int>(copy[index].number());
        std::vector<MyCard*> tiles;
        for (int row = 1; row <= LINE; ++row)
            for (int col = 1; col <= COL; ++col)
                if (MyCard* c = cardAt(row, col); c && c->type() == t) tiles.push_back(c);
        for (size_t i = 0; !found && i + 1 < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                if (judgeLink(tiles[i], tiles[j])) {
                    _delArr = {tiles[i], tiles[j]};
                    found = true;
                    break;
                }
        copy.splice(index, 1);
    }
    return found;
}

// Ends a running hint before searching, because findOnePair clears _delArr and the old pair would
// otherwise stay highlighted. This also keeps "normalCard" from being queued twice.
void GameManager::find() {
    playSound(GameConfig::HintClip);
    if (hasFun("normalCard")) {
        _findTimeNum = 90;
        normalCard();
    }
    if (findOnePair()) {
        for (auto& t : _delArr)
            if (auto c = t.get()) c->select(true);
        _funArr.push_back("normalCard");
    }
}

// Runs once per frame while a hint is shown and ends it on the 90th call, about 3.75 seconds at 24
// frames per second. Callers that set the counter to 90 get the same ending at once.
void GameManager::normalCard() {
    ++_findTimeNum;
    if (_findTimeNum >= 90) {
        _findTimeNum = 0;
        delFun("normalCard");
        for (auto& t : _delArr)
            if (auto c = t.get()) c->select(false);
    }
}

// Swaps tiles among the occupied cells only, so the gaps and the count of each type stay as they
// are. Tweens are stopped and tiles put on their targets first, or a tile could go on sliding
// toward a cell it no longer has.
void GameManager::riffle() {
    playSound(GameConfig::RifrushClip);
    std::vector<Point> cells;
    for (int row = 1; row <= LINE; ++row)
        for (int col = 1; col <= COL; ++col)
            if (MyCard* t = cardAt(row, col)) {
                t->stopTween();
                t->SetFlashPostion(t->targetX, t->targetY);
                cells.push_back({float(row), float(col)});
            }
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i) {
        const int j = engine::Random::range(0, n - 1);
        const int ri = int(cells[size_t(i)].x), ci = int(cells[size_t(i)].y);
        const int rj = int(cells[size_t(j)].x), cj = int(cells[size_t(j)].y);
        MyCard* a = cardAt(ri, ci);
        MyCard* b = cardAt(rj, cj);
        setCard(ri, ci, b);
        setCard(rj, cj, a);
        if (b) placeAt(b, ri, ci);
        if (a) placeAt(a, rj, cj);
    }
}

// Removes a linkable pair for the player. When none exists the tiles are only shuffled, and no
// pair is taken.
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
    // The pair is taken out of _delArr before delCard, which searches for the next pair at its end
    // and overwrites that list.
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

// Time runs out only below zero: with _allTime at 60, tick 60 still shows 0 and tick 61 ends the
// game. The hurry sound plays on each tick from 11 seconds left down to 0.
void GameManager::timeCount() {
    if (pause) return;
    ++_time;
    const int left = _allTime - _time;
    if (left < 0) {
        gameOver();
        return;
    }
    if (left <= 11) playSound(GameConfig::HurryClip, 0.2f);
    if (_root) _root->ChangeGameTime(left);
}

// Pauses first, so neither the clock nor the frame tasks go on while the root page handles the
// loss.
void GameManager::gameOver() {
    pause = true;
    playSound(GameConfig::GameOverClip);
    if (_root) _root->gameLose();
}

void GameManager::addScore() {
    _totalScore += 100;
    if (Data::isNormal() && _root) _root->ChangeScore(_totalScore);
}

// The first removal of a chain only starts it; each further one takes 3 seconds off the time used,
// but not below 0, so 2 used seconds become 0. "fiveSec" is queued only when the count is 0, which
// keeps a single such task in the list.
void GameManager::combo() {
    if (_comboNum == 0) _funArr.push_back("fiveSec");
    _fiveSec = 0;
    const int before = _comboNum;
    ++_comboNum;
    if (before >= 1) _time -= 3;
    if (_time <= 0) _time = 0;
}

// Counts frames since the last removal, as combo sets it back to 0. The 30th frame ends the chain,
// and the next removal starts a new one.
void GameManager::fiveSec() {
    ++_fiveSec;
    if (_fiveSec >= 30) {
        _comboNum = 0;
        delFun("fiveSec");
    }
}

void GameManager::gameWin() {
    pause = true;
    // Each second left is worth 20 points: 120 allowed and 45 used give 75 * 20 = 1500. In a
    // normal round this is added to the 100 points per pair and the record's winScore, which
    // counts as 0 without a record.
    Data::timeScore = (_allTime - _time) * 20;
    Data::linkScore = _totalScore;
    if (Data::isNormal()) {
        const LevelUO* rec = levelRecord();
        if (!rec) engine::Log::error("GameManager: no level record for level ", Data::currentLevel);
        Data::levelScore = rec ? rec->winScore : 0;
        Data::totalScore = Data::timeScore + Data::linkScore + Data::levelScore;
        if (_root) _root->ChangeScore(Data::totalScore);
    }
    // Lines still fading are disposed of here, because run returns early while paused and lineDis
    // would not finish them.
    for (auto& l : _paintArr)
        if (auto s = l.get()) s->Dispose();
    _paintArr.clear();
    playSound(GameConfig::LevelClearClip);
    auto& gd = GameData::getInstance();
    if (Data::isNormal()) {
        gd.SaveLeveStarAndScore(Data::currentLevel, 1, Data::totalScore);
        if (_root) _root->ShowWin(Data::timeScore, Data::levelScore);
    } else {
        gd.saveHighSore(gd.scoreMode_Index, Data::currentLevel, true);
        if (_root) _root->ShowWin();
    }
}

// Draws through the points the last judgeLink left. They hold the row in x and the column in y, so
// the two are swapped for the screen: {2, 3} becomes (3 * WIDTH, 2 * HEIGHT). The line goes to
// _paintArr, where lineDis fades it out.
void GameManager::drawLinkLine() {
    auto* con = _cardCon.get();
    if (!con) return;
    auto* line = engine::Node::create("line", con->node())->addComponent<Sprite>();
    con->addChild(line);
    if (auto* g = line->graphics()) {
        g->lineStyle(engine::Color{0, 0, 1, 1}, DisplayObject::GraphicsLineType::graphicsbitmapLine, 0.04f, 1,
                     "GroundLayer", 3);
        g->GroupGraphics(true);
        for (const Point& p : _linkPointArr) g->lineTo(p.y * WIDTH, p.x * HEIGHT);
    }
    line->mouseEnabled(false);
    _paintArr.push_back(line);
}

void GameManager::playSound(int id, float delay) const {
    auto* page = page_.get();
    if (auto* s = page ? dynamic_cast<SoundManage*>(page->Sound()) : nullptr) s->PlaySound(id, 1, 0, delay);
}

}  // namespace duolink
