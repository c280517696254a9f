#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace duolink::content {

// The settings page and its reset confirmation.
engine::Template settingsPageTemplate();
engine::Template resetProgressWindowTemplate();
// Puts the settings page at its index.
void addSettingsPage(std::vector<engine::Template>& pages);

}  // namespace duolink::content
