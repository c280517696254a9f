#pragma once

#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class DisplayObject;
class Stage;
class ScreenAdaptation;
class TweenButton;
}  // namespace Corvane::Core::Display

namespace duolink::content {

// The camera's node: the screen adaptation the page manager fits and slides.
Corvane::Core::Display::ScreenAdaptation* addCamera();

// The menu's strip of round buttons along the bottom edge (music, sound,
// feedback, leaderboard) with the crosses over music and sound, made on a
// page's node; the help and high-score pages carry the same strip.
struct ButtonStrip {
    Corvane::Core::Display::TweenButton *music = nullptr, *sound = nullptr, *feedback = nullptr, *rank = nullptr;
    Corvane::Core::Display::DisplayObject *musicX = nullptr, *soundX = nullptr;
    Corvane::Core::Display::TweenButton* settings = nullptr;  // the menu's gear
};
// With `gear`, the strip ends in the settings button and stays centred.
ButtonStrip addButtonStrip(engine::Node* page, bool gear = false);
// The page background of the menu, for the pages that share its look.
Corvane::Core::Display::DisplayObject* addPageBackground(engine::Node* page);

// The main menu laid out in the 800 x 480 design space.
engine::Template menuPageTemplate();
// The busy spinner, and the full-screen config-update view that holds one.
engine::Template loadViewTemplate();
engine::Template updateViewTemplate();

// Gives the stage the templates of the pages that exist so far (page index
// n is entry n - 1; later indexes have none yet) and of the update view.
void attachPages(Corvane::Core::Display::Stage& stage);

}  // namespace duolink::content
