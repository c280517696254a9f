#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duolink::settings {

// What the settings page changes, besides the music and sound switches
// (the data store's) and fullscreen (the window's, which keeps it itself).
// Every value is kept in the preferences store as soon as it changes.
struct Settings {
    int musicVolume = 100;   // per cent
    int effectVolume = 100;  // per cent
    std::string language;    // a catalogue's code; empty: the desktop's
    std::string tileSet = "fruit";
    bool largerText = false;
    bool highContrast = false;
    bool reducedMotion = false;
    // The player set reduced motion; until then it follows the desktop.
    bool reducedMotionChosen = false;

    bool operator==(const Settings&) const = default;
};

// Preference keys.
inline constexpr const char* kPrefMusicVolume = "settings.musicVolume";
inline constexpr const char* kPrefEffectVolume = "settings.effectVolume";
inline constexpr const char* kPrefLanguage = "settings.language";
inline constexpr const char* kPrefTileSet = "settings.tileSet";
inline constexpr const char* kPrefLargerText = "settings.largerText";
inline constexpr const char* kPrefHighContrast = "settings.highContrast";
inline constexpr const char* kPrefReducedMotion = "settings.reducedMotion";

const Settings& current();
// Reads the store. `desktopAnimations` is the desktop's own switch where
// one was read: off means reduced motion unless the player chose.
// Sets the language (the chosen one, else the desktop's locale).
void load(std::optional<bool> desktopAnimations);
// Keeps `s`, applies the language and tells the listener.
void change(const Settings& s);
// Back to a fresh process (tests).
void reset();

// The text size factor: 1.25 with larger text.
float textScale();
// The language texts are in: the chosen one, else the desktop's.
std::string effectiveLanguage(const Settings& s);

// The one listener told of every change (the game applies volumes and the
// window's mode); set by the scene's builder.
using Listener = std::function<void(const Settings&)>;
void setListener(Listener l);

// The window's fullscreen mode (the window keeps it between runs itself),
// reached through the hooks the scene's builder sets.
struct WindowHooks {
    std::function<bool()> fullscreen;
    std::function<void()> toggleFullscreen;
};
void setWindowHooks(WindowHooks h);
bool windowFullscreen();
void toggleWindowFullscreen();

// The tile sets the page offers, by id, in order; "fruit" is the first.
struct TileSet {
    std::string id;
    std::string name;  // English source text
};
const std::vector<TileSet>& tileSets();
void addTileSet(const TileSet& t);

// GNOME's enable-animations, read through gsettings when it is installed;
// none when it is not or does not answer.
std::optional<bool> readDesktopAnimations();

}  // namespace duolink::settings
