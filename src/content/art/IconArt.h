#pragma once

#include <cairo.h>

#include <string>

#include "engine/io/Image.h"

namespace duolink::content {

// The application icon: two fruit tiles joined by a link line on the teal
// backdrop, drawn from the same pieces as the board.
// Draws the icon into the unit square 0..size of the current context.
void drawAppIcon(cairo_t* cr, double size);
// The icon as a square picture of `size` pixels.
engine::Image makeAppIcon(int size);
// The icon as an SVG file (the tile faces are embedded pictures); false
// with a log line when the file cannot be written.
bool writeAppIconSvg(const std::string& path, int size = 256);

}  // namespace duolink::content
