#pragma once

#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"

namespace duolink::content {

// A showcase of the windows, tips, pop-ups, digit displays, banner and
// effects, one section at a time on a page container, so that each can be
// drawn and looked at. Only the tests open it.
// The page the gallery is shown on: the root of what it holds, as a game
// page is.
class GalleryPage : public Corvane::Core::Display::DisplayObjectContainer {
public:
    bool isPage() const override { return true; }
};

enum class GallerySection { Windows, Tip, Popup, Recommended, Digits, Counter, Fireworks, Blast, Banner };

// Puts the section's components on `page` (a container on the stage) and
// starts them; the caller runs frames and takes the pictures.
void showGallery(Corvane::Core::Display::DisplayObjectContainer& page, GallerySection section);

}  // namespace duolink::content
