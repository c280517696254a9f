/*
 * Lets automation scripts read the board as JSON and tap a tile by row and column. The registered
 * functions look up the current board on each call, so registering does not need a board to exist
 * and a new board is picked up by itself.
 */
#include "board/BoardAutomation.h"

#include <charconv>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/MyCard.h"
#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"

namespace duolink {

namespace {

// Returns JSON null without a board. Rows and columns count from 1 in "selected" and "firstTile",
// but the "cells" arrays count from 0: a selected tile at row 2, column 3 is listed as [2, 3] and
// has its type in cells[1][2]. An empty cell is 0.
nlohmann::json boardState() {
    GameManager* g = GameManager::current();
    if (!g) return nullptr;
    nlohmann::json cells = nlohmann::json::array(), selected = nlohmann::json::array();
    // Where the first tile is drawn, in window pixels from the bottom left
    // as the pointer takes them (for checks on screenshots).
    nlohmann::json firstTile = nullptr;
    for (int r = 1; r <= GameManager::LINE; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 1; c <= GameManager::COL; ++c) {
            MyCard* t = g->cardAt(r, c);
            row.push_back(t ? t->type() : 0);
            if (t && t->select()) selected.push_back({r, c});
            // Rows are scanned from 1 upwards, so this keeps the first tile with a node in reading
            // order; it stays null when there is none.
            if (t && firstTile.is_null() && t->node()) {
                const engine::Vec2 at = engine::Camera::main().worldToScreenPoint(t->node()->worldPosition());
                firstTile = {{"row", r}, {"col", c}, {"x", at.x}, {"y", at.y}};
            }
        }
        cells.push_back(row);
    }
    return {{"rows", GameManager::LINE}, {"cols", GameManager::COL},    {"cells", cells},
            {"selected", selected},      {"paused", g->pause},          {"timeLimit", g->_allTime},
            {"timeUsed", g->_time},      {"pairScore", g->_totalScore}, {"combo", g->_comboNum},
            {"tasks", g->_funArr},       {"firstTile", firstTile}};
}

// Accepts a string only if all of it is a number: "3x", "+3" and "" fail. "-1" passes, so the
// caller has to check the range.
bool readInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool tapCell(const std::vector<std::string>& args, std::string& error) {
    int r = 0, c = 0;
    if (args.size() != 2 || !readInt(args[0], r) || !readInt(args[1], c)) {
        error = "usage: tapcell ROW COL";
        return false;
    }
    GameManager* g = GameManager::current();
    if (!g) {
        error = "tapcell: no board";
        return false;
    }
    MyCard* t = g->cardAt(r, c);
    if (!t || !t->node() || r < 1 || c < 1 || r > GameManager::LINE || c > GameManager::COL) {
        error = "tapcell: cell " + args[0] + " " + args[1] + " is empty";
        return false;
    }
    // Taps by position through the pointer input, so true means that the press and release were
    // sent, not that the tile reacted.
    engine::Vec2 screen = engine::Camera::main().worldToScreenPoint(t->node()->worldPosition());
    engine::Input::pointerDown(screen);
    engine::Input::pointerUp(screen);
    return true;
}

}  // namespace

void registerBoardAutomation() {
    engine::Automation::addStateKey("mode", [] {
        return Data::gameMode.empty() ? nlohmann::json(nullptr) : nlohmann::json(Data::gameMode);
    });
    engine::Automation::addStateKey("currentLevel", [] { return nlohmann::json(Data::currentLevel); });
    engine::Automation::addStateKey("board", boardState);
    engine::Automation::addCommand("tapcell", tapCell);
}

}  // namespace duolink
