#pragma once

#include "engine/io/Image.h"

namespace duolink::content {

// The tile-vanish burst: one row of kBurstFrames cells, each
// kBurstDesignSize square at twice the scale; a ring of sparkles expands and
// fades.
inline constexpr int kBurstFrames = 12;
inline constexpr int kBurstDesignSize = 80;
engine::Image makeBurstSheet();

// Button faces, one row of three cells in the button's frame order: released,
// pressed, dragged. Sizes in design units; pixels are twice that.
inline constexpr int kButtonFrames = 3;
enum class ButtonColor { Green, Orange, Blue, Red };
enum class ButtonState { Up, Down, Over, Disabled };
engine::Image makeButtonFace(int designWidth, int designHeight, ButtonColor color, ButtonState state);
// High contrast: a black body with a white rim on a light lip, one look for
// every colour.
engine::Image makeContrastButtonFace(int designWidth, int designHeight, ButtonState state);
engine::Image makeButtonSheet(int designWidth = 120, int designHeight = 48,
                              ButtonColor color = ButtonColor::Green, bool highContrast = false);

// A rounded cream panel with a warm border, for windows and pop-ups.
engine::Image makePanel(int designWidth, int designHeight);
// The mark in an open tab where high contrast draws all tabs alike: a
// yellow bar `designWidth` wide; nothing (clear pixels) without it.
engine::Image makeOpenTabMark(int designWidth, bool highContrast);

// The link line's stroke: white, opaque along the middle and soft towards the
// edges, uniform along x so it repeats along the line. Tinted by the renderer.
inline constexpr int kLineTextureWidth = 64;
inline constexpr int kLineTextureHeight = 16;
engine::Image makeLineTexture();

}  // namespace duolink::content
