#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/NativeHost.h"
#include "engine/base/Object.h"

namespace engine {

class HostToast;
class WebRequest;

// Marks the host's own texts for the message template; they are shown
// through DesktopHost's translator.
constexpr const char* hostText(const char* msgid) { return msgid; }

// The native host on a desktop: store and web pages open in the user's
// browser, dialogs are native message boxes, toasts and the leaderboard
// are drawn over the game, progress copies and leaderboard bests are kept
// in the data folder. Ads and sensors have no meaning here.
class DesktopHost : public NativeHost {
public:
    // Starts a program with an argument vector (never through a shell);
    // false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    using MessageBox = std::function<void(const std::string& title, const std::string& content)>;

    struct Settings {
        // A bare store id (a package name) becomes this page; "{id}" is
        // replaced by the id. Empty (the default): a store id opens nothing.
        std::string storeUrlPattern;
        // Fixed pages per command ("FeedBack" -> URL ...), used when the
        // argument is not itself a web address.
        std::map<std::string, std::string> pages;
        // Probed by "GetNetWork"; empty: the default sync server.
        std::string reachabilityUrl;
        double reachabilityTimeout = 3;
        double toastSeconds = 2;
        double leaderboardSeconds = 4;
        // No dialogs in headless runs: they are logged. The app sets it
        // from its options.
        bool headless = false;
    };

    explicit DesktopHost(std::string dataDir);
    DesktopHost(std::string dataDir, Settings settings);
    ~DesktopHost() override;

    Settings& settings() { return settings_; }
    // Replaces the browser launch ("xdg-open URL") and the message box.
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    void setMessageBox(MessageBox box) { messageBox_ = std::move(box); }

    // The page a command opens, or empty when its argument is refused:
    // an http(s) address as it is, else the command's page, else a bare
    // store id ([A-Za-z0-9._]+) as a store page.
    std::string pageFor(const std::string& command, const std::string& argument) const;
    const std::vector<std::string>& openedPages() const { return opened_; }

    // The last toast's text (also the leaderboard panel's), and whether it
    // still shows.
    const std::string& toastText() const { return toastText_; }
    bool toastVisible() const;
    const std::string& dialogTitle() const { return dialogTitle_; }
    const std::string& dialogContent() const { return dialogContent_; }

    // The best value posted to a board ("SubmitScoreModeAuto" or
    // "SubmitLevelScoreModeAuto"); 0 when none.
    long long best(const std::string& board) const;
    // The kept copies of "SaveStarString" / "SaveScoreString".
    const std::string& starCopy() const { return stars_; }
    const std::string& scoreCopy() const { return scores_; }
    // The file they are kept in.
    std::string storePath() const;

    // xdg-open with the page as its one argument.
    static bool openInBrowser(const std::vector<std::string>& argv);
    // What the player is told when a page cannot be opened.
    static constexpr const char* kNoPage = hostText("There is no page to open here");
    static constexpr const char* kNoBrowser = hostText("No web browser could be started");
    // The game's catalogue for the host's own texts: the host knows no
    // languages. Empty shows them as written.
    static void setTranslator(std::function<std::string(const char*)> translate);
    // Preference keys of the two pages a player can set: the feedback page
    // and the store page pattern ("{id}" for the app's id).
    static constexpr const char* kPrefFeedbackUrl = "host.feedbackUrl";
    static constexpr const char* kPrefStoreUrl = "host.storeUrl";

protected:
    void handle(const std::string& command, const std::string& argument) override;

private:
    void openPage(const std::string& command, const std::string& argument);
    void showDialog(const std::string& argument);
    void showToast(const std::string& text, double seconds);
    void submit(const std::string& board, const std::string& argument);
    void probeNetwork();
    void answerGameData();
    void load();
    void save() const;

    std::string dataDir_;
    Settings settings_;
    Launcher launcher_;
    MessageBox messageBox_;
    std::vector<std::string> opened_;
    std::string toastText_;
    Ref<HostToast> toast_;
    std::string dialogTitle_, dialogContent_;
    std::map<std::string, long long> bests_;
    std::string stars_, scores_;
    bool haveStars_ = false, haveScores_ = false;
    std::vector<std::shared_ptr<WebRequest>> probes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
