#pragma once

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A player's view of the "board" snapshot (cells from 0 here, rows and
// columns of the game from 1): which pairs can go, and how the keyboard
// cursor gets from one tile to another. Its own searches, independent of
// the game's.
namespace testsupport {

using Cell = std::pair<int, int>;
using Grid = std::vector<std::vector<int>>;

// Whether two cells join with at most two turns through empty cells, the
// ring outside the tiles included.
inline bool linkable(const Grid& g, Cell a, Cell b) {
    const int rows = int(g.size()), cols = int(g[0].size());
    auto free = [&](int r, int c) {
        if (r < 0 || c < 0 || r > rows + 1 || c > cols + 1) return false;
        if (r == 0 || c == 0 || r == rows + 1 || c == cols + 1) return true;
        return g[std::size_t(r - 1)][std::size_t(c - 1)] == 0;
    };
    const int ar = a.first + 1, ac = a.second + 1, br = b.first + 1, bc = b.second + 1;
    auto clearLine = [&](int r1, int c1, int r2, int c2) {
        if (r1 == r2) {
            for (int c = std::min(c1, c2) + 1; c < std::max(c1, c2); ++c)
                if (!free(r1, c)) return false;
            return true;
        }
        if (c1 == c2) {
            for (int r = std::min(r1, r2) + 1; r < std::max(r1, r2); ++r)
                if (!free(r, c1)) return false;
            return true;
        }
        return false;
    };
    if ((ar == br || ac == bc) && clearLine(ar, ac, br, bc)) return true;
    for (auto [r, c] : {std::pair{ar, bc}, std::pair{br, ac}})
        if (free(r, c) && clearLine(ar, ac, r, c) && clearLine(r, c, br, bc)) return true;
    for (int r = 0; r <= rows + 1; ++r)
        if (r != ar && r != br && free(r, ac) && free(r, bc) && clearLine(ar, ac, r, ac) &&
            clearLine(r, ac, r, bc) && clearLine(r, bc, br, bc))
            return true;
    for (int c = 0; c <= cols + 1; ++c)
        if (c != ac && c != bc && free(ar, c) && free(br, c) && clearLine(ar, ac, ar, c) &&
            clearLine(ar, c, br, c) && clearLine(br, c, br, bc))
            return true;
    return false;
}

inline Grid cellsOf(const nlohmann::json& board) { return board["cells"].get<Grid>(); }

inline std::optional<std::pair<Cell, Cell>> findPair(const Grid& g) {
    std::vector<Cell> cells;
    for (int r = 0; r < int(g.size()); ++r)
        for (int c = 0; c < int(g[std::size_t(r)].size()); ++c)
            if (g[std::size_t(r)][std::size_t(c)]) cells.emplace_back(r, c);
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            if (g[std::size_t(cells[i].first)][std::size_t(cells[i].second)] ==
                    g[std::size_t(cells[j].first)][std::size_t(cells[j].second)] &&
                linkable(g, cells[i], cells[j]))
                return std::pair{cells[i], cells[j]};
    return std::nullopt;
}

inline int tilesLeft(const nlohmann::json& board) {
    int n = 0;
    for (auto& row : board["cells"])
        for (auto& v : row) n += v.get<int>() != 0;
    return n;
}

// Where an arrow takes the cursor, as the README states it: the nearest
// tile that way, straight on first (skipping empty cells), else the one most
// nearly in line; nowhere when there is no tile that way.
inline std::optional<Cell> arrow(const Grid& g, Cell from, int dRow, int dCol) {
    std::optional<Cell> best;
    int bestAcross = 1 << 30, bestAlong = 1 << 30;
    for (int r = 0; r < int(g.size()); ++r)
        for (int c = 0; c < int(g[std::size_t(r)].size()); ++c) {
            if (!g[std::size_t(r)][std::size_t(c)]) continue;
            const int along = (r - from.first) * dRow + (c - from.second) * dCol;
            const int across = std::abs((r - from.first) * dCol) + std::abs((c - from.second) * dRow);
            if (along <= 0) continue;
            if (across < bestAcross || (across == bestAcross && along < bestAlong))
                bestAcross = across, bestAlong = along, best = Cell{r, c};
        }
    return best;
}

// The fewest arrow keys from one tile to another (SDL key names).
inline std::vector<std::string> arrowsBetween(const Grid& g, Cell from, Cell to) {
    const std::pair<const char*, Cell> keys[] = {{"Up", {-1, 0}}, {"Down", {1, 0}}, {"Left", {0, -1}}, {"Right", {0, 1}}};
    std::map<Cell, std::pair<Cell, std::string>> came;
    std::deque<Cell> todo{from};
    came[from] = {from, ""};
    while (!todo.empty() && !came.count(to)) {
        Cell at = todo.front();
        todo.pop_front();
        for (auto& [name, d] : keys)
            if (auto next = arrow(g, at, d.first, d.second); next && !came.count(*next)) {
                came[*next] = {at, name};
                todo.push_back(*next);
            }
    }
    std::vector<std::string> path;
    if (!came.count(to)) return path;
    for (Cell at = to; at != from; at = came[at].first) path.push_back(came[at].second);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace testsupport
