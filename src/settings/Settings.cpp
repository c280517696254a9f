/*
 * Keeps the player's settings in one process-wide state and mirrors them to the preferences store.
 * load fills the state from the store, and change replaces it, writes it back, sets the language
 * and calls the listener. Tile sets and window hooks live in the same state but are not stored.
 * readDesktopAnimations stands apart: it only returns an answer, which a caller can hand to load.
 */
#include "settings/Settings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "engine/base/Log.h"
#include "engine/io/Prefs.h"
#include "i18n/Language.h"

extern char** environ;

namespace duolink::settings {
namespace {

struct State {
    Settings values;
    Listener listener;
    WindowHooks window;
    std::vector<TileSet> tileSets{{"fruit", i18n::mark("Fruit")}};
};

// The static is built on first use, so a call made during another file's static initialisation
// still finds the built-in tile set in place.
State& state() {
    static State s;
    return s;
}

int percent(int v) { return std::clamp(v, 0, 100); }

void store(const Settings& s) {
    engine::Prefs& p = engine::Prefs::instance();
    p.setInt(kPrefMusicVolume, s.musicVolume);
    p.setInt(kPrefEffectVolume, s.effectVolume);
    p.setString(kPrefLanguage, s.language);
    p.setString(kPrefTileSet, s.tileSet);
    p.setInt(kPrefLargerText, s.largerText);
    p.setInt(kPrefHighContrast, s.highContrast);
    // The key's presence is itself the record that the player chose, since load sets
    // reducedMotionChosen from has(). Writing the value without a choice would freeze the
    // desktop's setting as the player's.
    if (s.reducedMotionChosen)
        p.setInt(kPrefReducedMotion, s.reducedMotion);
    else if (p.has(kPrefReducedMotion))
        p.deleteKey(kPrefReducedMotion);
}

}  // namespace

const Settings& current() { return state().values; }

std::string effectiveLanguage(const Settings& s) {
    return i18n::isLanguage(s.language) ? s.language : i18n::desktopLanguage();
}

// Neither writes the store nor calls the listener: corrected values stay in memory until the next
// change, and the caller must apply volumes and the like itself.
void load(std::optional<bool> desktopAnimations) {
    const engine::Prefs& p = engine::Prefs::instance();
    Settings s;
    s.musicVolume = percent(p.getInt(kPrefMusicVolume, 100));
    s.effectVolume = percent(p.getInt(kPrefEffectVolume, 100));
    s.language = p.getString(kPrefLanguage, "");
    // A catalogue this build does not have is the desktop's language.
    if (!i18n::isLanguage(s.language)) s.language.clear();
    s.tileSet = p.getString(kPrefTileSet, "fruit");
    const auto& sets = tileSets();
    // Only sets already added count, so addTileSet has to run before load, or a stored choice of
    // that set falls back to "fruit".
    if (std::none_of(sets.begin(), sets.end(), [&](const TileSet& t) { return t.id == s.tileSet; }))
        s.tileSet = "fruit";
    s.largerText = p.getInt(kPrefLargerText, 0) != 0;
    s.highContrast = p.getInt(kPrefHighContrast, 0) != 0;
    s.reducedMotionChosen = p.has(kPrefReducedMotion);
    // Without a stored choice, a desktop answer of false gives reduced motion; true or no answer
    // gives normal motion.
    s.reducedMotion = s.reducedMotionChosen ? p.getInt(kPrefReducedMotion, 0) != 0
                                            : desktopAnimations.has_value() && !*desktopAnimations;
    state().values = s;
    i18n::setLanguage(effectiveLanguage(s));
}

void change(const Settings& next) {
    // Works on a copy, so the volumes can be clamped: 130 is kept as 100 and -5 as 0.
    Settings s = next;
    s.musicVolume = percent(s.musicVolume);
    s.effectVolume = percent(s.effectVolume);
    if (!i18n::isLanguage(s.language)) s.language.clear();
    state().values = s;
    store(s);
    i18n::setLanguage(effectiveLanguage(s));
    // Called last, so a listener that reads current() or translates a text already gets the new
    // values.
    if (state().listener) state().listener(s);
}

void reset() {
    State& st = state();
    st.values = Settings{};
    st.listener = nullptr;
    st.window = {};
    // Keeps just the built-in first set. The preferences store is left as it is.
    st.tileSets.resize(1);
    i18n::setLanguage("en");
}

float textScale() { return current().largerText ? 1.25f : 1.0f; }

void setListener(Listener l) { state().listener = std::move(l); }

void setWindowHooks(WindowHooks h) { state().window = std::move(h); }

bool windowFullscreen() { return state().window.fullscreen && state().window.fullscreen(); }

void toggleWindowFullscreen() {
    if (state().window.toggleFullscreen) state().window.toggleFullscreen();
}

const std::vector<TileSet>& tileSets() { return state().tileSets; }

// A second set with a known id is ignored and the first one's name stays. Adding may move the
// elements, so don't hold references into tileSets() across this call.
void addTileSet(const TileSet& t) {
    auto& sets = state().tileSets;
    if (std::none_of(sets.begin(), sets.end(), [&](const TileSet& x) { return x.id == t.id; })) sets.push_back(t);
}

// Blocks until the child closes its output and exits. Failure at any checked step, or other
// output, gives nullopt, which load treats as no desktop answer.
std::optional<bool> readDesktopAnimations() {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    // An argument vector, never a shell line.
    std::array<char*, 5> argv{const_cast<char*>("gsettings"), const_cast<char*>("get"),
                              const_cast<char*>("org.gnome.desktop.interface"),
                              const_cast<char*>("enable-animations"), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "gsettings", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop below would never see end of file.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // Reaps the child so that no zombie remains, trying again when a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    // Only the start is compared, so the newline after the word does not matter.
    if (text.rfind("true", 0) == 0) return true;
    if (text.rfind("false", 0) == 0) return false;
    return std::nullopt;
}

}  // namespace duolink::settings
