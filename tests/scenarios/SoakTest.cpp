/*
 * Boots one game and keeps it alive for the whole run, so whatever a round leaves behind adds up
 * in the samples. A round is started, cleared pair by pair, ended and given frames to settle; then
 * one sample each of resident memory, live nodes and components is stored, so the three vectors
 * share the round as their index. The checks come after the last round: counts are held against
 * the first sample, memory against one taken after warm-up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/utils/CoordinateSystem.h"
#include "engine/base/Log.h"
#include "engine/io/Paths.h"
#include "engine/scene/Component.h"
#include "support/BoardScenario.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

// Many rounds back to back, classic and endless, played by tapping pairs:
// between rounds the live scene nodes and components come back to the same
// count, and the resident memory stays flat. DUOLINK_SOAK_ROUNDS sets the
// count (scripts/soak runs 300 on a release build).
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with the macro tested here, Clang through __has_feature, which
// needs a nested #if because a compiler without it could not parse the call.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// statm counts in pages and its second number is the resident set: with 4096-byte pages, 1000
// pages give 4000 KB. If the file cannot be read, the result is 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t countNodes(const engine::Node& n) {
    size_t total = 1;
    for (auto& c : n.children()) total += countNodes(*c);
    return total;
}

size_t liveNodes(const engine::Scene& scene) {
    size_t total = 0;
    for (auto& r : scene.roots()) total += countNodes(*r);
    return total;
}

class SoakTest : public ::testing::Test, protected testsupport::BoardScenario {
protected:
    void SetUp() override {
        testsupport::resetProcessState(99);
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        engine::Log::setLevel(engine::LogLevel::Warn);
        engine::Paths::setDataDir(dir.path());
        boot();
    }
    // dir is a member and outlives this method, so the paths are reset before the temporary
    // directory object is destroyed.
    void TearDown() override {
        gm.reset();
        scene.reset();
        testsupport::resetProcessState(99);
        engine::Paths::reset();
        engine::Log::setLevel(engine::LogLevel::Info);
    }
    TempDir dir;
};

TEST_F(SoakTest, RoundAfterRoundNodesAndMemoryStayFlat) {
    const char* env = std::getenv("DUOLINK_SOAK_ROUNDS");
    // Unset or empty gives 40 rounds, and text that atoi reads as 0 gives 4. The floor also keeps
    // rss[warm - 1] inside the samples.
    const int rounds = env && *env ? std::max(4, std::atoi(env)) : 40;
    const int levels = duolink::LevelConfig::total_level;
    std::vector<long> rss;
    std::vector<size_t> nodes, components;
    int won = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool endless = round % 2 == 1;
        // Halving the round lets each mode step through its own levels: rounds 0 and 1 both play
        // level 1, and round 81 is back at endless level 1 because 40 % 40 is 0.
        const int level = endless ? 1 + (round / 2) % 40 : 1 + (round / 2) % levels;
        start(endless ? duolink::Data::ENDLESS : duolink::Data::NORMAL, level);
        const size_t before = root->wins.size() + static_cast<size_t>(root->endlessWins);
        while (!tiles().empty())
            if (!clearOnePair()) {
                ADD_FAILURE() << "round " << round << ": no pair removed";
                return;
            }
        // The comparison binds tighter than +=, so a round adds 1 at most, whichever of the two
        // win counters moved.
        won += root->wins.size() + static_cast<size_t>(root->endlessWins) > before;
        endRound();
        // The win's effects and a last prop pop-up run out.
        for (int i = 0; i < 600 && !root->node()->children().empty(); ++i) frame();
        frames(2);
        rss.push_back(residentKb());
        nodes.push_back(liveNodes(*scene));
        if (std::getenv("SOAK_DUMP")) {
            std::function<void(const engine::Node&, int)> dump = [&](const engine::Node& n, int d) {
                std::printf("%*s%s\n", d * 2, "", n.name().c_str());
                for (auto& c : n.children()) dump(*c, d + 1);
            };
            std::printf("-- round %d\n", round);
            for (auto& r : scene->roots()) dump(*r, 0);
        }
        components.push_back(scene->findObjectsOfType<engine::Component>().size());
    }
    EXPECT_EQ(won, rounds);
    // Warm-up: the first rounds fill caches (tile art of each band).
    const size_t warm = std::max<size_t>(2, static_cast<size_t>(rounds) / 5);
    std::printf("soak: %d rounds, RSS %ld KB after the first, %ld KB after round %zu, %ld KB at the end "
                "(%ld..%ld KB); live nodes %zu..%zu, components %zu..%zu\n",
                rounds, rss.front(), rss[warm - 1], warm, rss.back(), *std::min_element(rss.begin(), rss.end()),
                *std::max_element(rss.begin(), rss.end()),
                *std::min_element(nodes.begin(), nodes.end()), *std::max_element(nodes.begin(), nodes.end()),
                *std::min_element(components.begin(), components.end()),
                *std::max_element(components.begin(), components.end()));
    for (size_t i = 1; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i], nodes[0]) << "round " << i;
        EXPECT_EQ(components[i], components[0]) << "round " << i;
    }
    // Freed memory sits in the sanitizer's quarantine, so resident memory is
    // only meaningful in a plain build; leaks there are its own report.
    if (!kSanitized) {
        EXPECT_LE(rss.back() - rss[warm - 1], 4096) << "resident memory grew after warm-up";
    }
    ::testing::Test::RecordProperty("rssStartKb", static_cast<int>(rss.front()));
    ::testing::Test::RecordProperty("rssEndKb", static_cast<int>(rss.back()));
}

}  // namespace
