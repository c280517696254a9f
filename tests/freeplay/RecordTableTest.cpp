/*
 * Checks how times are worded and how a Stats record becomes a table of best times, with a row for
 * each slide rule and a column for each board size, plus a list of totals. Rounds are dealt only
 * for their record keys; the times go to Stats directly.
 */
#include <gtest/gtest.h>

#include "freeplay/RecordTable.h"
#include "freeplay/Round.h"

namespace {

using namespace duolink::freeplay;

TEST(FreePlayRecordTable, ClockText) {
    // 59.96 rounds to 60.0 and has to carry into the minutes. From one hour up the tenths are
    // dropped, and a negative time shows as zero.
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {{0, "0:00.0"},       {9.94, "0:09.9"},  {59.96, "1:00.0"},   {61.5, "1:01.5"},
                 {3599.9, "59:59.9"}, {3600, "1:00:00"}, {3725.4, "1:02:05"}, {-3, "0:00.0"}};
    for (const auto& c : cases) EXPECT_EQ(clockText(c.seconds), c.shown) << c.seconds;
}

// A round's clear lands in the cell of its size and rule, and nowhere else.
TEST(FreePlayRecordTable, BestTimesSitUnderTheirSizeAndRule) {
    Round large;
    ASSERT_TRUE(large.deal({2, 0, 1}, 5));  // large, "Up"
    Round small;
    ASSERT_TRUE(small.deal({0, 0, 8}, 6));  // small, "Toward the centre"
    Stats stats;
    stats.begun();
    stats.cleared(large.recordKey(), 140.25);
    stats.begun();
    stats.cleared(small.recordKey(), 75);
    stats.begun();
    stats.abandoned();

    const RecordTable t = recordTable(stats);
    ASSERT_EQ(t.sizes, (std::vector<std::string>{"Small 10 x 6", "Medium 14 x 7", "Large 18 x 8"}));
    ASSERT_EQ(t.rows.size(), slideRules().size());
    for (size_t r = 0; r < t.rows.size(); ++r) {
        EXPECT_EQ(t.rows[r].rule, slideRules()[r].name);
        ASSERT_EQ(t.rows[r].times.size(), 3u);
        for (size_t s = 0; s < 3; ++s) {
            // 140.25 s is 2:20.25, shown rounded up as 2:20.3.
            const char* want = r == 1 && s == 2 ? "2:20.3" : r == 8 && s == 0 ? "1:15.0" : "-";
            EXPECT_EQ(t.rows[r].times[s], want) << t.rows[r].rule << " " << t.sizes[s];
        }
    }
    using Stat = std::pair<std::string, std::string>;
    // The average covers clears only: (140.25 + 75) / 2 = 107.625, shown as 1:47.6. The abandoned
    // round still counts in Rounds and ends the streak of 2.
    EXPECT_EQ(t.stats, (std::vector<Stat>{{"Rounds", "3"},
                                          {"Clears", "2"},
                                          {"Best time", "1:15.0"},
                                          {"Average time", "1:47.6"},
                                          {"Current streak", "0"},
                                          {"Best streak", "2"}}));
}

TEST(FreePlayRecordTable, EmptyRecordShowsDashes) {
    const RecordTable t = recordTable({});
    for (const auto& row : t.rows)
        for (const auto& time : row.times) EXPECT_EQ(time, "-");
    // Entries 2 and 3 are the best and average time, which have no value without a clear, while
    // counts show 0.
    EXPECT_EQ(t.stats[2].second, "-");
    EXPECT_EQ(t.stats[3].second, "-");
    EXPECT_EQ(t.stats[0].second, "0");
}

}  // namespace
