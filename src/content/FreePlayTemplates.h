#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace duolink::content {

// The free-play start page and game page, with its win window.
engine::Template freePlayPageTemplate();
engine::Template freePlayMainTemplate();
void addFreePlayPages(std::vector<engine::Template>& pages);

}  // namespace duolink::content
