#pragma once

#include "engine/scene/Template.h"

namespace duolink {
class FlowAds;
}

namespace duolink::content {

// The banner draws on its own layer, "FlowAd": plate at 0, icon at 1 (the
// icon's renderer is given the layer when its picture arrives), text at 1.
inline constexpr const char* kBannerLayer = "FlowAd";

// The scrolling text of the banner: a MoveImageTxt with both fonts.
engine::Template movingTextTemplate();

// Places the banner object in the scene (a top-level node named "FlowAds",
// hidden until a page asks for it), as the scene file of an engine would;
// the stage finds and adopts it at start-up.
FlowAds* addFlowAds();

}  // namespace duolink::content
