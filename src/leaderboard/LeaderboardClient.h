#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/net/WebRequest.h"

namespace duolink {

class PhoneInterface;

// One row of a leaderboard as the server ranked it.
struct LeaderRow {
    long long rank = 0;
    std::string name;
    long long value = 0;  // a total, a board number, or a daily time in ms
    bool you = false;
};

struct LeaderTable {
    std::string board;
    long long rows = 0;
    std::vector<LeaderRow> top;
    std::optional<LeaderRow> you;
};

// The game's side of the leaderboard exchange: enters the player's shown
// bests and a kept daily result, reads the boards, and keeps what came
// back. The request goes out on the sync protocol's spacing and its reply
// is read on a later frame, like every other exchange.
class LeaderboardClient {
public:
    static constexpr const char* kClassic = "classic";
    static constexpr const char* kEndless = "endless";
    static constexpr size_t kMaxNameCodePoints = 24;
    static constexpr size_t kMaxRows = 50;
    static constexpr size_t kMaxBoards = 4;
    // Daily results kept until a server took them.
    static constexpr size_t kMaxKeptDailies = 7;

    enum class State { Idle, Loading, Online, Offline };
    // The server's error_type of a refused request.
    static constexpr int kRefusedBadRequest = 1, kRefusedTooMany = 5, kRefusedImplausible = 7;

    // "daily-YYYY-MM-DD" of a UTC date ("YYYY-MM-DD").
    static std::string dailyBoard(const std::string& date);
    // Today's date in UTC, "YYYY-MM-DD" (DUOLINK_TODAY overrides it for
    // tests that must agree on a day).
    static std::string today();

    // A score slot's best as the game has shown it: the kept value counts
    // before the level file is read in this run, when the classic total
    // of the loaded levels is still 0.
    static int shownBest(int slot);

    // The trimmed name, or none with the reason it is refused.
    static std::optional<std::string> cleanName(std::string_view name, std::string& why);
    // The name shown on the boards: the one the player chose, else the
    // host's user name, else "Player".
    static std::string playerName();
    // Checks and keeps the player's choice; false with the reason.
    static bool setPlayerName(std::string_view name, std::string& why);

    // A daily clear, kept until a server takes it. Only the first clear of
    // a day is kept; false when the day already has one.
    static bool keepDailyResult(const std::string& date, long long ms);
    // The kept results, oldest first ("date", ms).
    static std::vector<std::pair<std::string, long long>> keptDailies();
    // The player's first clear of `date`, in ms, if there is one.
    static std::optional<long long> dailyResult(const std::string& date);
    // Whether the player's first clear of `date` is already recorded.
    static bool dailyDone(const std::string& date);

    // Enters the bests and the oldest kept daily, and reads `boards`.
    // False (and nothing sent) when the request spacing refuses it.
    bool request(PhoneInterface& pi, engine::Ref<engine::Object> owner, const std::vector<std::string>& boards);

    // Reads a reply body; false (nothing kept) for anything but a well-formed
    // success. Tables are bounded: rows, boards and name lengths.
    bool readReply(const std::string& text);

    State state() const { return state_; }
    // Why the last request failed, for the page.
    const std::string& problem() const { return problem_; }
    const LeaderTable* table(const std::string& board) const;
    const std::vector<LeaderTable>& tables() const { return tables_; }

private:
    void onReply(engine::WebRequest& req);

    State state_ = State::Idle;
    std::string problem_;
    std::vector<LeaderTable> tables_;
    std::string sentDaily_;  // the date of the daily in the request under way
};

}  // namespace duolink
