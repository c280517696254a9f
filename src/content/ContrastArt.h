#pragma once

#include <functional>
#include <memory>

#include "engine/io/Image.h"

namespace duolink::content {

// Textures whose pixels follow the high contrast setting. `draw(on)` makes
// them for either value; the texture is redrawn now when the setting is on
// and again by applyContrast() whenever it changes, so every sprite that
// shows it changes at once. With `remakeable`, `draw` is cheap to call again
// (a content cache read): the renderer may then let the pixels go while it
// draws from its own copies, and they are drawn again for the current value.
void followContrast(const std::shared_ptr<engine::Texture>& texture, std::function<engine::Image(bool)> draw,
                    bool remakeable = false);
// Redraws the followers drawn for another value than the current setting.
void applyContrast();

}  // namespace duolink::content
