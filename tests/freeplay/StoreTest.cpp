#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/Prefs.h"
#include "freeplay/Store.h"
#include "support/TempDir.h"

namespace {

using namespace duolink::freeplay;

// A round on the large board with a few pairs taken and one undone.
Round playedRound() {
    Round r;
    EXPECT_TRUE(r.deal({2, 1, 8}, 31));
    for (int i = 0; i < 4; ++i) {
        auto p = r.hint();
        EXPECT_TRUE(p && r.take(p->first, p->second));
    }
    r.undo();
    r.tick(61.5);
    return r;
}

// Written by a process killed at once after the write, read by the next:
// choices, statistics and the round come back whole.
TEST(FreePlayStore, SurvivesAKillRightAfterTheWrite) {
    TempDir dir;
    const Round round = playedRound();
    Stats stats;
    stats.begun();
    stats.cleared("18x8/8", 140);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Prefs prefs;
        prefs.open(dir.path());
        save(prefs, round.options(), stats, &round);
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(dir.path()));
    const Saved saved = load(prefs);
    EXPECT_EQ(saved.options, round.options());
    EXPECT_EQ(saved.stats.toJson(), stats.toJson());
    ASSERT_TRUE(saved.round);
    EXPECT_EQ(saved.round->toJson(), round.toJson());
    EXPECT_EQ(saved.round->history().redoDepth(), 1);
}

TEST(FreePlayStore, KeepsWhatItCanOfABrokenRecordAndNoClearedRound) {
    TempDir dir;
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(dir.path()));
    EXPECT_FALSE(load(prefs).round);

    prefs.setString(kPrefsKey, "{not json");
    EXPECT_EQ(load(prefs).options, Options{});

    Round round = playedRound();
    nlohmann::json j = {{"options", {{"size", 0}, {"set", 7}, {"rule", 4}}},
                        {"stats", {{"rounds", 3}}},
                        {"round", round.toJson()}};
    j["round"]["history"]["steps"][0]["take"] = {1, 1, 1, 1};
    prefs.setString(kPrefsKey, j.dump());
    const Saved partly = load(prefs);
    EXPECT_EQ(partly.options, (Options{0, 0, 4}));
    EXPECT_EQ(partly.stats.rounds, 3);
    EXPECT_FALSE(partly.round);

    // A round not begun or already cleared is not offered to resume.
    Round fresh;
    ASSERT_TRUE(fresh.deal({0, 0, 0}, 2));
    save(prefs, fresh.options(), {}, &fresh);
    EXPECT_FALSE(load(prefs).round);
    while (auto p = fresh.hint()) fresh.take(p->first, p->second);
    ASSERT_TRUE(fresh.cleared());
    save(prefs, fresh.options(), {}, &fresh);
    EXPECT_FALSE(load(prefs).round);
}

}  // namespace
