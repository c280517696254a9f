#pragma once

#include <array>
#include <string>

#include "engine/scene/Template.h"

namespace duolink::content {

// The pictures of the composite pop-up's rows, drawn from these texts in
// the UI font. Title ids 0 and 2 and message ids 0 and 1 are the ones the
// pages ask for; title 1 is spare.
inline const std::array<std::string, 3> kPopupTitles = {"Enjoying the game?", "Duolink", "Recommended"};
inline const std::array<std::string, 2> kPopupMessages = {"Would you rate it?", "Thank you!"};
inline const std::array<std::string, 4> kPopupButtonLabels = {"Rate it", "Not now", "Close", "View"};

// Pop-ups draw above windows and tips; the downloaded icon goes on "winAd".
inline constexpr int kPopupOrder = 30;

// The stage's "PopAd" template: a Popup with its five row templates.
engine::Template popupTemplate();

}  // namespace duolink::content
