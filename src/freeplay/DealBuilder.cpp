#include "freeplay/DealBuilder.h"

#include <algorithm>
#include <map>

namespace duolink::freeplay {

namespace {

template <class T>
void shuffleWith(std::vector<T>& v, Rng& rng) {
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i)
        std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(rng.range(0, i))]);
}

}  // namespace

bool clearsBoard(const BoardGrid& grid, const std::vector<std::pair<Cell, Cell>>& order, int digit) {
    BoardGrid g = grid;
    for (const auto& [a, b] : order) {
        if (!canTake(g, a, b)) return false;
        removePair(g, a, b, digit);
    }
    return g.cleared();
}

std::optional<ProvedDeal> labelProved(const BoardGrid& occupied, std::vector<int> pairTypes, int digit,
                                      Rng& rng) {
    const int lines = occupied.lines(), cols = occupied.cols();
    // Each tile carries its own id through the slides: 1 + its first cell.
    BoardGrid ids(lines, cols);
    std::vector<Cell> home;
    for (int r = 1; r <= lines; ++r)
        for (int c = 1; c <= cols; ++c)
            if (occupied.at(r, c) > 0) {
                home.push_back({r, c});
                ids.set(r, c, static_cast<int>(home.size()));
            }
    if (home.size() != 2 * pairTypes.size()) return std::nullopt;
    shuffleWith(pairTypes, rng);

    std::vector<int> typeOf(home.size() + 1, 0);
    std::vector<std::pair<Cell, Cell>> order;
    std::vector<Cell> tiles, others;
    for (size_t step = 0; step < pairTypes.size(); ++step) {
        tiles.clear();
        for (int r = 1; r <= lines; ++r)
            for (int c = 1; c <= cols; ++c)
                if (ids.at(r, c)) tiles.push_back({r, c});
        // A random tile, then the others in random order until one links.
        // Two tiles always link: the top tiles of two columns through the
        // upper ring, or any two of a single column through the side one.
        shuffleWith(tiles, rng);
        bool taken = false;
        for (size_t i = 0; i < tiles.size() && !taken; ++i) {
            const Cell a = tiles[i];
            for (size_t j = i + 1; j < tiles.size(); ++j) {
                const Cell b = tiles[j];
                if (!ids.judgeLink(a, b)) continue;
                typeOf[static_cast<size_t>(ids.at(a.row, a.col))] = pairTypes[step];
                typeOf[static_cast<size_t>(ids.at(b.row, b.col))] = pairTypes[step];
                order.push_back({a, b});
                removePair(ids, a, b, digit);
                taken = true;
                break;
            }
        }
        if (!taken) return std::nullopt;
    }

    ProvedDeal deal{occupied, std::move(order)};
    for (size_t i = 0; i < home.size(); ++i) deal.grid.set(home[i].row, home[i].col, typeOf[i + 1]);
    // The order is only a proof once the typed board plays it through.
    if (!clearsBoard(deal.grid, deal.order, digit)) return std::nullopt;
    return deal;
}

std::optional<ProvedDeal> buildDeal(int lines, int cols, int digit, std::uint64_t seed) {
    if (lines < 1 || cols < 1 || (lines * cols) % 2) return std::nullopt;
    Rng rng(seed);
    const int pairs = lines * cols / 2, types = typesFor(lines * cols);
    // Which fruits this deal shows, then the pairs spread over them evenly.
    std::vector<int> fruits(kFruitTypes);
    for (int i = 0; i < kFruitTypes; ++i) fruits[static_cast<size_t>(i)] = i + 1;
    shuffleWith(fruits, rng);
    std::vector<int> pairTypes;
    for (int p = 0; p < pairs; ++p) pairTypes.push_back(fruits[static_cast<size_t>(p % types)]);
    BoardGrid full(lines, cols);
    for (int r = 1; r <= lines; ++r)
        for (int c = 1; c <= cols; ++c) full.set(r, c, 1);
    // The build cannot fail on a full even board; the retries only guard
    // the replay check.
    for (int attempt = 0; attempt < 8; ++attempt)
        if (auto deal = labelProved(full, pairTypes, digit, rng)) return deal;
    return std::nullopt;
}

std::optional<ProvedDeal> reDeal(const BoardGrid& grid, int digit, Rng& rng) {
    std::map<int, int> counts;
    for (int r = 1; r <= grid.lines(); ++r)
        for (int c = 1; c <= grid.cols(); ++c)
            if (const int t = grid.at(r, c); t > 0) ++counts[t];
    std::vector<int> pairTypes;
    for (const auto& [type, n] : counts) {
        if (n % 2) return std::nullopt;
        pairTypes.insert(pairTypes.end(), static_cast<size_t>(n / 2), type);
    }
    return labelProved(grid, std::move(pairTypes), digit, rng);
}

}  // namespace duolink::freeplay
