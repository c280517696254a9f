#pragma once

#include <array>
#include <string>

#include "engine/scene/Template.h"
#include "i18n/Language.h"

namespace duolink::content {

// The pictures of the composite pop-up's rows, drawn from these texts in
// the UI font. Title ids 0 and 2 and message ids 0 and 1 are the ones the
// pages ask for; title 1 is spare.
inline const std::array<std::string, 3> kPopupTitles = {i18n::mark("Enjoying the game?"), "Duolink",
                                                          i18n::mark("Recommended")};
inline const std::array<std::string, 2> kPopupMessages = {i18n::mark("Would you rate it?"), i18n::mark("Thank you!")};
inline const std::array<std::string, 4> kPopupButtonLabels = {i18n::mark("Rate it"), i18n::mark("Not now"),
                                                                 i18n::mark("Close"), i18n::mark("View")};

// Pop-ups draw above windows and tips; the downloaded icon goes on "winAd".
inline constexpr int kPopupOrder = 30;

// The stage's "PopAd" template: a Popup with its five row templates.
engine::Template popupTemplate();

}  // namespace duolink::content
