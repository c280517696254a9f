#pragma once

#include "core/display/DisplayObject.h"

namespace Corvane::Core::Fonts {

// A plain display object that screens use as a text placeholder.
class UText : public Display::DisplayObject {};

}  // namespace Corvane::Core::Fonts
