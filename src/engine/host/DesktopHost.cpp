/*
 * Carries out the game's host commands on a desktop. A command is matched by name and opens a page
 * through the launcher, shows a dialog or toast, starts a network probe, or works on the stars,
 * scores and bests. Those are read from one JSON file at construction, and the file is written
 * whole again when a command changes them. Answers go back to the scene through deliver or post.
 * The translator and the list of started processes are shared by the whole process; the rest of
 * the state belongs to one host.
 */
#include "engine/host/DesktopHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/host/HostToast.h"
#include "engine/base/Log.h"
#include "engine/base/Url.h"
#include "engine/scene/Node.h"
#include "engine/io/Paths.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"

extern char** environ;

namespace engine {
namespace {

constexpr const char* kStoreFile = "nativehost.json";
constexpr const char* kEndlessBoard = "SubmitScoreModeAuto";
constexpr const char* kClassicBoard = "SubmitLevelScoreModeAuto";

// A function-local static is built on first use, so it can be set at any point of startup. One
// translator serves all hosts in the process.
std::function<std::string(const char*)>& translator() {
    static std::function<std::string(const char*)> f;
    return f;
}

std::string translated(const char* msgid) {
    auto& f = translator();
    return f ? f(msgid) : std::string(msgid);
}

bool isWebAddress(const std::string& s) { return isWebUrl(s); }

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 0x7F. An empty id is refused.
bool isStoreId(const std::string& s) {
    return !s.empty() && s.size() <= 255 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    });
}

std::vector<pid_t>& children() {
    static std::vector<pid_t> list;
    return list;
}

// With WNOHANG, waitpid returns 0 while a child still runs, so only those stay listed. An exited
// child is collected here and does not linger as a zombie; one that gives an error is dropped too.
void reapChildren() {
    std::erase_if(children(), [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace

DesktopHost::DesktopHost(std::string dataDir) : DesktopHost(std::move(dataDir), Settings{}) {}

DesktopHost::DesktopHost(std::string dataDir, Settings settings)
    : dataDir_(dataDir.empty() ? Paths::dataDir() : std::move(dataDir)),
      settings_(std::move(settings)),
      launcher_(openInBrowser) {
    load();
}

DesktopHost::~DesktopHost() {
    // Expires the weak pointers held by the probe callbacks before the probes are cancelled, so a
    // callback that runs from here on returns without delivering.
    alive_.reset();
    for (auto& p : probes_) p->cancel();
    reapChildren();
}

void DesktopHost::handle(const std::string& command, const std::string& argument) {
    static const char* const pageCommands[] = {"OpenGooglePlay", "MoreGame", "FeedBack",
                                               "FaceBook",       "Twitter",  "Share"};
    static const char* const noMeaning[] = {"ShowAds",    "HideAds",     "Interstitial",
                                            "OpenSensor", "CloseSensor", "SubPhoneUUID"};
    if (std::find(std::begin(pageCommands), std::end(pageCommands), command) != std::end(pageCommands)) {
        openPage(command, argument);
    } else if (command == "ShowWindows") {
        showDialog(argument);
    } else if (command == "TostMessage") {
        showToast(argument, settings_.toastSeconds);
    } else if (command == "ShowLeaderBoard") {
        long long endless = best(kEndlessBoard), classic = best(kClassicBoard);
        std::string text = "Leaderboard";
        if (endless == 0 && classic == 0)
            text += "\nNo scores yet";
        else
            text += "\nClassic: " + std::to_string(classic) + "\nEndless: " + std::to_string(endless);
        showToast(text, settings_.leaderboardSeconds);
    } else if (command == kEndlessBoard || command == kClassicBoard) {
        submit(command, argument);
    } else if (command == "GetNetWork") {
        probeNetwork();
    } else if (command == "SaveStarString") {
        stars_ = argument;
        // The flag tells a saved empty text from one never saved, which the string alone could
        // not.
        haveStars_ = true;
        save();
    } else if (command == "SaveScoreString") {
        scores_ = argument;
        haveScores_ = true;
        save();
    } else if (command == "RequestGameData") {
        answerGameData();
    } else if (std::find(std::begin(noMeaning), std::end(noMeaning), command) != std::end(noMeaning)) {
        Log::debug("host: \"", command, "\" has no desktop meaning");
    } else {
        Log::info("host: unknown command \"", command, "\" (", argument, ")");
    }
}

// The order decides: a web address in the argument wins, then the command's page, then a store id.
// A page that is set but is not a web address gives an empty result and does not fall through to
// the store pattern.
std::string DesktopHost::pageFor(const std::string& command, const std::string& argument) const {
    if (isWebAddress(argument)) return argument;
    auto page = settings_.pages.find(command);
    if (page != settings_.pages.end() && !page->second.empty())
        return isWebAddress(page->second) ? page->second : std::string();
    if (!isStoreId(argument)) return {};
    std::string url = settings_.storeUrlPattern;
    // The search resumes after the inserted id, so each placeholder is replaced once and a pattern
    // with several is filled completely. An empty pattern stays empty and is refused by the check
    // below.
    for (size_t at = url.find("{id}"); at != std::string::npos; at = url.find("{id}", at + argument.size()))
        url.replace(at, 4, argument);
    return isWebAddress(url) ? url : std::string();
}

void DesktopHost::setTranslator(std::function<std::string(const char*)> translate) {
    translator() = std::move(translate);
}

void DesktopHost::openPage(const std::string& command, const std::string& argument) {
    std::string url = pageFor(command, argument);
    if (url.empty()) {
        Log::warn("host: \"", command, "\" refuses to open \"", argument,
                  "\" (not a web address or store id, or no page set)");
        showToast(translated(kNoPage), settings_.toastSeconds);
        return;
    }
    // Recorded before the launch, so openedPages() also lists pages whose browser failed to start.
    opened_.push_back(url);
    if (!launcher_ || !launcher_({"xdg-open", url})) {
        Log::warn("host: cannot open ", url);
        showToast(translated(kNoBrowser), settings_.toastSeconds);
    }
}

// Starts the program and returns without waiting for it. True means the process was started, not
// that a page appeared. Children that ended since the last launch are collected first.
bool DesktopHost::openInBrowser(const std::vector<std::string>& argv) {
    reapChildren();
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which outlive the spawn call. The list must end
    // with a null pointer, as exec expects.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads its standard input from /dev/null, so it cannot take input from the game's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why rc and not errno is turned into
    // text below.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::warn("host: cannot start ", argv[0], ": ", std::strerror(rc));
        return false;
    }
    children().push_back(pid);
    return true;
}

void DesktopHost::showDialog(const std::string& argument) {
    size_t bar = argument.find('|');
    // Only the first bar splits: "A|B|C" gives title "A" and content "B|C". Without a bar, substr
    // runs to the end and the whole argument is the title.
    dialogTitle_ = argument.substr(0, bar);
    dialogContent_ = bar == std::string::npos ? std::string() : argument.substr(bar + 1);
    if (messageBox_) {
        messageBox_(dialogTitle_, dialogContent_);
        return;
    }
    // The headless test comes first, so SDL is not called in such runs. A message box that SDL
    // cannot show ends up in the log as well.
    if (settings_.headless || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, dialogTitle_.c_str(),
                                                       dialogContent_.c_str(), nullptr) != 0)
        Log::info("host dialog: ", dialogTitle_, ": ", dialogContent_);
}

// Replaces the previous toast, so this host shows one at a time. The text is kept before the scene
// is checked, so toastText() is right even when there is no scene and the toast is only logged.
void DesktopHost::showToast(const std::string& text, double seconds) {
    toastText_ = text;
    if (HostToast* old = toast_.get()) old->node()->destroy();
    toast_.reset();
    if (!Scene::current()) {
        Log::info("host toast: ", text);
        return;
    }
    toast_ = HostToast::show(text, seconds);
}

bool DesktopHost::toastVisible() const {
    HostToast* t = toast_.get();
    return t && !t->node()->destroyPending() && Time::time() < t->until();
}

long long DesktopHost::best(const std::string& board) const {
    auto it = bests_.find(board);
    return it == bests_.end() ? 0 : it->second;
}

void DesktopHost::submit(const std::string& board, const std::string& argument) {
    long long value = 0;
    auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
    // The whole argument must be one number that is not negative. "12a" stops early, an empty text
    // or "+5" does not parse, and a value too large for long long reports a range error; each is
    // logged and ignored.
    if (ec != std::errc() || end != argument.data() + argument.size() || value < 0) {
        Log::warn("host: \"", board, "\" ignores the value \"", argument, "\"");
        return;
    }
    // An unset board counts as 0, so a first score of 0 is neither stored nor written.
    if (value <= best(board)) return;
    bests_[board] = value;
    save();
}

void DesktopHost::probeNetwork() {
    // Drops finished probes here, so the list does not grow with each request; those still running
    // are kept for the destructor to cancel.
    std::erase_if(probes_, [](auto& p) { return p->isDone() || p->cancelled(); });
    WebRequest::Params p;
    p.url = settings_.reachabilityUrl.empty() ? WebRequest::defaultServer() : settings_.reachabilityUrl;
    p.connectTimeout = settings_.reachabilityTimeout;
    p.totalTimeout = settings_.reachabilityTimeout;
    // The callback holds this weak pointer and not the host, so it can tell when the host is gone
    // without keeping it alive.
    std::weak_ptr<bool> alive = alive_;
    // Any reply, even an error status, means the server is reachable.
    p.onDone = [alive](WebRequest& r) {
        if (alive.expired()) return;
        bool up = r.status() > 0 || r.error().empty();
        deliver("CallBackNetState", up ? "1" : "0");
    };
    probes_.push_back(WebRequest::send(std::move(p)));
}

void DesktopHost::answerGameData() {
    if (!haveStars_ && !haveScores_) Log::debug("host: no progress copies to answer \"RequestGameData\"");
    // Posted, not delivered, so the answers arrive on a later poll, after the game's request has
    // returned. A copy that was never saved gets no answer.
    if (haveStars_) post("LoadStarDataCallBack", stars_);
    if (haveScores_) post("LoadScoreDataCallBack", scores_);
}

std::string DesktopHost::storePath() const { return dataDir_ + "/" + kStoreFile; }

void DesktopHost::load() {
    std::string path = storePath();
    if (!Files::fileExists(path)) return;
    // Two level tables and a few bests: far below this.
    auto text = Files::readText(path, 1u << 20);
    // Parsing is told not to throw: broken JSON gives a discarded value, and a failed read gives
    // null. Neither is an object, so both take the branch below.
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        // Kept aside rather than overwritten, each under its own name, so
        // nothing saved is lost.
        std::string aside = Files::moveAside(path, "bad");
        if (!aside.empty()) Log::warn("host: ", path, " is unreadable; moved aside to ", aside);
        return;
    }
    // Each part is read on its own. A missing key or a value of the wrong type is skipped and
    // leaves that member at its default, without rejecting the rest.
    if (auto lb = j.find("leaderboard"); lb != j.end() && lb->is_object())
        for (auto& [k, v] : lb->items())
            if (v.is_number_integer()) bests_[k] = v.get<long long>();
    if (auto s = j.find("stars"); s != j.end() && s->is_string()) {
        stars_ = s->get<std::string>();
        haveStars_ = true;
    }
    if (auto s = j.find("scores"); s != j.end() && s->is_string()) {
        scores_ = s->get<std::string>();
        haveScores_ = true;
    }
}

void DesktopHost::save() const {
    nlohmann::json j = nlohmann::json::object();
    j["leaderboard"] = nlohmann::json::object();
    for (auto& [k, v] : bests_) j["leaderboard"][k] = v;
    if (haveStars_) j["stars"] = stars_;
    if (haveScores_) j["scores"] = scores_;
    // The folder is created first, and a failure there skips the write. The replace handler
    // matters because dump would otherwise throw on invalid UTF-8 in the saved texts. On failure
    // the values stay in memory for the next save.
    if (!Files::createDir(dataDir_) ||
        !Files::writeText(storePath(),
                          j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"))
        Log::warn("host: cannot keep the progress copies in ", storePath());
}

}  // namespace engine
