#pragma once

#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class Stage;
class ScreenAdaptation;
}  // namespace Corvane::Core::Display

namespace duolink::content {

// The camera's node: the screen adaptation the page manager fits and slides.
Corvane::Core::Display::ScreenAdaptation* addCamera();

// The main menu laid out in the 800 x 480 design space.
engine::Template menuPageTemplate();
// The busy spinner, and the full-screen config-update view that holds one.
engine::Template loadViewTemplate();
engine::Template updateViewTemplate();

// Gives the stage the templates of the pages that exist so far (page index
// n is entry n - 1; later indexes have none yet) and of the update view.
void attachPages(Corvane::Core::Display::Stage& stage);

}  // namespace duolink::content
