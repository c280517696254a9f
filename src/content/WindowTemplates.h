#pragma once

#include <memory>
#include <string>

#include "content/art/WindowArt.h"
#include "engine/scene/Template.h"

namespace engine {
class Texture;
class Node;
}  // namespace engine

namespace Corvane::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink::content {

// Windows draw on their own layer above the pages: the veil at order 0, the
// panel at 1, its title at 2, and what a window puts on its panel from 3.
inline constexpr const char* kWindowLayer = "win";
inline constexpr int kVeilOrder = 0;
inline constexpr int kPanelOrder = 1;
inline constexpr int kTitleOrder = 2;
inline constexpr int kWindowContentOrder = 3;
// The ribbon across the top of a titled panel, design px.
inline constexpr int kTitleBand = 44;

// A display object on a new node showing `texture` at art scale (two
// pixels per design px), on `layer` at `order`.
Corvane::Core::Display::DisplayObject* addArtSprite(engine::Node* parent, const std::string& name,
                                                    std::shared_ptr<engine::Texture> texture,
                                                    const std::string& layer, int order);
// The same as a template.
engine::Template artSpriteTemplate(const std::string& name, std::shared_ptr<engine::Texture> texture,
                                   const std::string& layer, int order);

// Textures made once per distinct argument list and shared.
std::shared_ptr<engine::Texture> windowPanelTexture(int designWidth, int designHeight, bool titled,
                                                    Ribbon ribbon = Ribbon::Green);
// A text drawn into a picture, in the player's language. A translation keeps
// to its English text's width, or to `room` (design px) where that is wider.
std::shared_ptr<engine::Texture> textTexture(const std::string& text, int designSize, TextLook look, int room = 0);
// The size of a baked label on a page: grown under larger text (a window
// grows as a whole instead).
int pageTextSize(int designSize);

// What addWindowFrame put on a window.
struct WindowFrame {
    Corvane::Core::Display::DisplayObject* veil = nullptr;
    Corvane::Core::Display::DisplayObject* panel = nullptr;
    Corvane::Core::Display::DisplayObject* title = nullptr;
};

// Dresses a window: a dim veil over the whole screen that also catches
// every touch beneath the window, a framed panel of the given design size
// centred on the window's origin, and `title` (when not empty) in white on
// the panel's ribbon. All of it is the window's children, so it enters and
// leaves with the window.
WindowFrame addWindowFrame(Corvane::Core::Display::DisplayObjectContainer& window, int designWidth,
                           int designHeight, const std::string& title, Ribbon ribbon = Ribbon::Green);

}  // namespace duolink::content

namespace duolink::content {

// Tips draw above windows: the bubble at kTipOrder, its close button one
// above; the text a tip shows should be given the same layer and
// kTipTextOrder in its font table.
inline constexpr int kTipOrder = 20;
inline constexpr int kTipTextOrder = 22;

// The stage's "Tip" template: a Tip with its bubble, nine slices, text
// container and close button, ready for Tip::Init.
engine::Template tipTemplate();

}  // namespace duolink::content
