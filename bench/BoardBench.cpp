#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "board/BoardGrid.h"
#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "board/MyCard.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "data/GameConfig.h"
#include "engine/input/Collider.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"

namespace {

using duolink::GameManager;
using duolink::MyCard;

// A page that hands out bare tiles; no effects, no pop-ups.
class RulesRoot : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IBoardRoot {
public:
    Corvane::Core::Display::DisplayObjectContainer* boardPage() override { return this; }
    Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& name) override {
        if (name != "card") return nullptr;
        engine::Node* n = engine::Node::create("card");
        n->addComponent<engine::BoxCollider2D>();
        return n->addComponent<MyCard>();
    }
    void ChangeGameTime(int) override {}
    void gameLose() override {}
    void addFindNum() override {}
    void addBombNum() override {}
    void addRiffleNum() override {}
};

struct Round {
    explicit Round(int level) {
        engine::Log::setLevel(engine::LogLevel::Error);
        engine::Time::useManualClock();
        engine::Time::reset();
        engine::Random::seed(3);
        duolink::GameConfig::reset();
        duolink::Data::reset();
        duolink::Data::gameMode = duolink::Data::NORMAL;
        for (int i = 1; i <= 40; ++i) {
            duolink::LevelUO r;
            r.id = i;
            r.gameTime = 120;
            r.diffNum = 40;
            duolink::GameConfig::levelList.push_back(r);
        }
        duolink::Data::currentLevel = level;
        auto* stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
        root = engine::Node::create("Page")->addComponent<RulesRoot>();
        stage->addChild(root);
        gm.init(root);
    }
    void emptyAllBut(int keep) {
        int seen = 0;
        for (int r = 1; r <= GameManager::LINE; ++r)
            for (int c = 1; c <= GameManager::COL; ++c)
                if (MyCard* t = gm.cardAt(r, c); t && ++seen > keep) gm.setCard(r, c, nullptr);
    }
    engine::Scene scene;
    RulesRoot* root = nullptr;
    GameManager gm;
};

// A dealt 14 x 7 board on the plain grid, as an endless board past 30
// deals it: 40 fruit types twice, the rest in random pairs, scattered.
struct PlainBoard {
    explicit PlainBoard(unsigned seed) : rng(seed), grid(7, 14) {
        const int cells = 7 * 14;
        std::vector<int> deal;
        for (int i = 1; i <= cells; ++i) deal.push_back(i <= 80 ? (i + 1) / 2 : 1 + (i - 81) / 2 % 40);
        std::shuffle(deal.begin(), deal.end(), rng);
        for (int i = 0; i < cells; ++i) grid.set(1 + i / 14, 1 + i % 14, deal[size_t(i)]);
        for (int t = 1; t <= 40; ++t) types.push_back(t);
    }
    void emptyAllBut(int keep) {
        int seen = 0;
        for (int r = 1; r <= grid.lines(); ++r)
            for (int c = 1; c <= grid.cols(); ++c)
                if (grid.at(r, c) && ++seen > keep) grid.set(r, c, 0);
    }
    int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::mt19937 rng;
    duolink::BoardGrid grid;
    std::vector<int> types;
};

// Opposite corners of the full 14 x 7 board: every run is walked, no path.
void BM_JudgeLinkLargestBoard(benchmark::State& state) {
    PlainBoard b(3);
    duolink::BoardGrid::Path path;
    for (auto _ : state) benchmark::DoNotOptimize(b.grid.judgeLink({1, 1}, {7, 14}, &path));
}
BENCHMARK(BM_JudgeLinkLargestBoard);

void BM_FindOnePairFullBoard(benchmark::State& state) {
    PlainBoard b(3);
    duolink::BoardGrid::Pair pair;
    auto draw = [&](int lo, int hi) { return b.draw(lo, hi); };
    for (auto _ : state) benchmark::DoNotOptimize(b.grid.findOnePair(b.types, draw, &pair));
}
BENCHMARK(BM_FindOnePairFullBoard);

// A few tiles left: most listed types have none and are dropped quickly.
void BM_FindOnePairNearlyEmptyBoard(benchmark::State& state) {
    PlainBoard b(3);
    b.emptyAllBut(4);
    duolink::BoardGrid::Pair pair;
    auto draw = [&](int lo, int hi) { return b.draw(lo, hi); };
    for (auto _ : state) benchmark::DoNotOptimize(b.grid.findOnePair(b.types, draw, &pair));
}
BENCHMARK(BM_FindOnePairNearlyEmptyBoard);

// The same searches through the board manager on a dealt scene board: its
// tiles' positions, the fields it fills, and the delegation to the grid.
void BM_BoardManagerJudgeLinkLargestBoard(benchmark::State& state) {
    Round round(31);
    MyCard* a = round.gm.cardAt(1, 1);
    MyCard* b = round.gm.cardAt(GameManager::LINE, GameManager::COL);
    for (auto _ : state) benchmark::DoNotOptimize(round.gm.judgeLink(a, b));
}
BENCHMARK(BM_BoardManagerJudgeLinkLargestBoard);

void BM_BoardManagerFindOnePairFullBoard(benchmark::State& state) {
    Round round(31);
    for (auto _ : state) benchmark::DoNotOptimize(round.gm.findOnePair());
}
BENCHMARK(BM_BoardManagerFindOnePairFullBoard);

// One removal on a 14 x 7 board whose shift rule slides up (two sweeps),
// including the pair check afterwards.
void BM_DelCardWithTwoShifts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto round = std::make_unique<Round>(23);
        bool found = round->gm.findOnePair();
        MyCard* a = found ? round->gm._delArr[0].get() : nullptr;
        MyCard* b = found ? round->gm._delArr[1].get() : nullptr;
        state.ResumeTiming();
        if (a && b) round->gm.delCard(a, b);
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DelCardWithTwoShifts);

}  // namespace
