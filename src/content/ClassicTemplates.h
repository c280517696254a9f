#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/art/MapArt.h"
#include "content/art/UiArt.h"
#include "engine/scene/Template.h"

namespace engine {
class Texture;
}
namespace Corvane::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
class SimpleButton;
}  // namespace Corvane::Core::Display
namespace duolink {
class GameScoreScript;
class MainPage;
}  // namespace duolink

namespace duolink::content {

// The classic mode's scene data: the level map page, the game page around
// the board, and the four round windows, with their art and layout.

// Where the game page's displays and buttons sit: a strip along the bottom
// edge, below the board's outer ring row.
inline constexpr float kHudTop = 436;
inline constexpr float kHudCentre = 458;

engine::Template levelPageTemplate();
engine::Template mainPageTemplate();
engine::Template prepareWindowTemplate();
engine::Template pausedWindowTemplate();
engine::Template levelWinWindowTemplate();
engine::Template lostWindowTemplate();

// The game page's backdrop, board templates, prepare, pause and lose
// windows, displays and buttons, on a classic page or its endless twin
// (which has no score); the win window is each mode's own.
void dressGamePage(MainPage& page, bool withScore);

// The parts the classic pages and windows are built from, for the endless
// ones to look the same: a picture, a text holder, a number display, a
// push button with a face of kButtonFrames cells, a round button; each
// adopted into `parent` at a design position.
struct NumberSpec;
Corvane::Core::Display::DisplayObject* artAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                             const std::string& name, std::shared_ptr<engine::Texture> tex,
                                             const std::string& layer, int order, float x, float y);
Corvane::Core::Display::DisplayObjectContainer* holderAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                         const std::string& name, float x, float y);
GameScoreScript* numberAt(Corvane::Core::Display::DisplayObjectContainer& parent, const std::string& name,
                          const NumberSpec& spec, float x, float y);
Corvane::Core::Display::SimpleButton* plainButtonAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                    const std::string& name, int w, int h, ButtonColor color,
                                                    const std::string& layer, int order, float x, float y);
Corvane::Core::Display::SimpleButton* roundButtonAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                    const std::string& name, RoundSymbol symbol, int size,
                                                    const std::string& layer, int order, float x, float y);

// Puts the level page and the classic game page at their indexes of the
// stage's page templates (2 and 3), growing the list when needed.
void addClassicPages(std::vector<engine::Template>& pages);

}  // namespace duolink::content
