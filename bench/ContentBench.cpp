/*
 * Times the building of the game's sounds and pictures. Each benchmark calls its maker functions
 * afresh in every iteration and passes each result to DoNotOptimize, so the work cannot be dropped
 * as unused. Nothing is kept between iterations, and times are reported in milliseconds.
 */
#include <benchmark/benchmark.h>

#include "content/sound/GameClips.h"

namespace {

void BM_GameClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(duolink::content::makeGameClips(44100));
}
BENCHMARK(BM_GameClips)->Unit(benchmark::kMillisecond);

void BM_MusicLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(duolink::content::makeMusicLoop(44100));
}
BENCHMARK(BM_MusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace

#include "content/art/GlyphFont.h"
#include "content/art/TileArt.h"
#include "content/art/UiArt.h"

namespace {

using namespace duolink::content;

void BM_TileFaces(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makeTileFaces());
}
BENCHMARK(BM_TileFaces)->Unit(benchmark::kMillisecond);

void BM_GlyphSets(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makeGlyphSets());
}
BENCHMARK(BM_GlyphSets)->Unit(benchmark::kMillisecond);

// One iteration makes nine images, so the reported time is their sum: burst sheet, button sheet,
// one 300 by 200 panel, line texture, four backgrounds and the tile back.
void BM_UiAndTileArt(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeBurstSheet());
        benchmark::DoNotOptimize(makeButtonSheet());
        benchmark::DoNotOptimize(makePanel(300, 200));
        benchmark::DoNotOptimize(makeLineTexture());
        for (auto k : {TileKind::Fruit, TileKind::Bomb, TileKind::Hint, TileKind::Shuffle})
            benchmark::DoNotOptimize(makeTileBackground(k));
        benchmark::DoNotOptimize(makeTileBack());
    }
}
BENCHMARK(BM_UiAndTileArt)->Unit(benchmark::kMillisecond);

}  // namespace
