#pragma once

#include <functional>
#include <memory>

#include "engine/io/Image.h"

namespace duolink::content {

// Textures whose pixels follow the high contrast setting. `draw(on)` makes
// them for either value; the texture is redrawn now when the setting is on
// and again by applyContrast() whenever it changes, so every sprite that
// shows it changes at once.
void followContrast(const std::shared_ptr<engine::Texture>& texture, std::function<engine::Image(bool)> draw);
// Redraws the followers drawn for another value than the current setting.
void applyContrast();

}  // namespace duolink::content
