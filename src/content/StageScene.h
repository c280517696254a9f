#pragma once

#include <string>
#include <vector>

#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class GameStage;
}

namespace duolink::content {

// Drawing layers from the back: the backdrop, pages, the board, the
// cross-promotion banner, windows, and ads inside windows.
const std::vector<std::string>& sortingLayerOrder();

// The stage's "Object" template: an empty node.
engine::Template emptyObjectTemplate();
// The stage's "Graphics" template: a drawing surface whose textured lines
// (its polyline and its pooled group segments) use the soft link-line
// stroke, and whose fills are plain meshes.
engine::Template graphicsTemplate();

// Builds the stage of the scene: a GameStage node at the scene origin with
// its templates, its sound and music players and the backdrop, and sets the
// drawing layers. Page templates and the tip and pop-up windows are left
// empty here; the screens and windows fill them.
Corvane::Core::Display::GameStage* buildStage();

}  // namespace duolink::content
