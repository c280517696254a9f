/*
 * Holds a table of small boards, each with two cells and the exact answer a link search must give
 * for them. linkCases() builds the table on its first call and hands out the same one afterwards.
 * Because whole paths are given, the cases also fix which route is taken when several would do.
 */
#pragma once

#include <string>
#include <vector>

#include "board/BoardGrid.h"

// Link-search cases shared by the plain grid's tests and the board
// manager's: rows of types (0 empty), the two cells, and the path expected.
namespace testsupport {

using Cell = duolink::BoardGrid::Cell;

struct LinkCase {
    const char* name;
    std::vector<std::string> rows;
    Cell fir, sec;
    bool linked;
    // Start, two corners and end, counted from 1; row or column 0 is the ring outside the tiles.
    // With fewer than two turns points repeat: the "one turn" case ends with {2, 2} twice. Empty
    // when linked is false.
    std::vector<Cell> points;
};

inline const std::vector<LinkCase>& linkCases() {
    // No cell is empty here, so tiles that do not touch can only be joined through the ring.
    const std::vector<std::string> full{"1 2 3 1", "4 5 6 7", "1 8 9 2"};
    static const std::vector<LinkCase> cases{
        {"row neighbours", {"1 1 2", "3 4 5"}, {1, 1}, {1, 2}, true, {{1, 1}, {1, 1}, {1, 2}, {1, 2}}},
        {"column neighbours", {"1 2", "1 3"}, {1, 1}, {2, 1}, true, {{1, 1}, {1, 1}, {2, 1}, {2, 1}}},
        {"straight row over empties meets on one cell",
         {"7 1 0 0 1 7"},
         {1, 2},
         {1, 5},
         true,
         {{1, 2}, {1, 3}, {1, 3}, {1, 5}}},
        {"top row through row 0", full, {1, 1}, {1, 4}, true, {{1, 1}, {0, 1}, {0, 4}, {1, 4}}},
        {"left column through column 0", full, {1, 1}, {3, 1}, true, {{1, 1}, {1, 0}, {3, 0}, {3, 1}}},
        {"opposite corners of a full board", full, {1, 1}, {3, 4}, false, {}},
        {"three turns refused",
         {"3 4 5 6 7", "8 1 0 9 3", "4 5 0 0 6", "7 8 9 1 3", "5 6 7 8 9"},
         {2, 2},
         {4, 4},
         false,
         {}},
        {"nearer detour toward column 0 wins",
         {"0 1 0", "0 2 0", "0 1 0"},
         {1, 2},
         {3, 2},
         true,
         {{1, 2}, {1, 1}, {3, 1}, {3, 2}}},
        {"ring column before the far side",
         {"0 1 0", "5 2 0", "0 1 0"},
         {1, 2},
         {3, 2},
         true,
         {{1, 2}, {1, 0}, {3, 0}, {3, 2}}},
        {"one turn", {"1 0", "2 1"}, {1, 1}, {2, 2}, true, {{1, 1}, {1, 2}, {2, 2}, {2, 2}}},
        {"a straight column is found by the row pass",
         {"1 5", "0 6", "1 7"},
         {1, 1},
         {3, 1},
         true,
         {{1, 1}, {1, 1}, {3, 1}, {3, 1}}},
        {"runs that never meet", {"1 9 9", "9 9 0", "9 9 1"}, {1, 1}, {3, 3}, false, {}},
    };
    return cases;
}

}  // namespace testsupport
