#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/scene/Template.h"

namespace engine {
class Texture;
}
namespace Corvane::Core::Display {
class DisplayObject;
}

namespace duolink::content {

// The board's pieces share one drawing layer. Tile parts sit under the
// link line (order 3) and the removal burst (order 5) that the board puts
// there; bonus messages float above both.
inline constexpr const char* kBoardLayer = "GroundLayer";
inline constexpr int kTileBackgroundOrder = 0;
inline constexpr int kTileFaceOrder = 1;
inline constexpr int kTileBackOrder = 2;
inline constexpr int kBonusOrder = 8;

// The game screens' board templates: "card" (a MyCard with its collider,
// four backgrounds, forty faces and the back), "miss" (the twelve-cell
// removal burst clip) and "bounsview" (the bonus pop-up and its four
// messages). Textures are made on first use and shared by every instance.
struct BoardTemplates {
    engine::Template card;
    engine::Template miss;
    engine::Template bounsview;
};
const BoardTemplates& boardTemplates();

// Offers the face sets beyond fruit on the settings page; before the
// settings are read, so a kept choice of one is not refused.
void registerTileSets();

// The shared face texture of tile type 1..40 (the prop buttons show the
// prop tiles' faces); null out of range.
std::shared_ptr<engine::Texture> tileFaceTexture(int type);

// A new detached instance for "card", "miss" or "bounsview", as a game
// screen answers the board's GetObjectByName; null for any other name.
Corvane::Core::Display::DisplayObject* boardObjectByName(const std::string& name);

// The bonus messages by index: 0 bomb, 1 hint, 2 shuffle (shown at the
// removed prop pair), 3 the gain shown at a prop button. Each ends in a
// drawn plus sign and "1"; the text here is the part before the sign.
inline const std::array<std::string, 4> kBonusWords = {"Bomb", "Hint", "Shuffle", ""};

}  // namespace duolink::content
