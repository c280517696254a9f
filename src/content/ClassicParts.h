#pragma once

#include <memory>
#include <string>

#include "content/NumberTemplates.h"
#include "content/art/MapArt.h"
#include "content/art/UiArt.h"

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
}


namespace duolink::content {

// The parts the classic pages and windows are built from, for the endless
// ones to look the same: a picture, a text holder, a number display, a
// push button with a face of kButtonFrames cells, a round button; each
// adopted into `parent` at a design position.
Corvane::Core::Display::DisplayObject* artAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                             const std::string& name, std::shared_ptr<engine::Texture> tex,
                                             const std::string& layer, int order, float x, float y);
Corvane::Core::Display::DisplayObjectContainer* holderAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                         const std::string& name, float x, float y);
GameScoreScript* numberAt(Corvane::Core::Display::DisplayObjectContainer& parent, const std::string& name,
                          const NumberStyle& style, float x, float y);
Corvane::Core::Display::SimpleButton* plainButtonAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                    const std::string& name, int w, int h, ButtonColor color,
                                                    const std::string& layer, int order, float x, float y);
// A push button on a page with its label baked on it. Under larger text the
// plate grows to the label's width and `pad` more where it must.
Corvane::Core::Display::SimpleButton* labelledButtonAt(Corvane::Core::Display::DisplayObjectContainer& page,
                                                       const std::string& name, const std::string& text, int w,
                                                       int h, ButtonColor color, float x, float y, int textSize = 24,
                                                       int pad = 28);
// The width a page button's plate needs round its label under larger text.
int labelledButtonWidth(const std::string& text, int w, int textSize, int pad = 28);
Corvane::Core::Display::SimpleButton* roundButtonAt(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                    const std::string& name, RoundSymbol symbol, int size,
                                                    const std::string& layer, int order, float x, float y);

}  // namespace duolink::content
