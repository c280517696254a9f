#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/io/Image.h"

namespace engine {

class Node;

// A short message drawn over the game: a rounded dark panel with the text,
// on the top sorting layer, kept at the bottom of the camera's view until
// its time is up, then its node goes.
class HostToast : public Component {
public:
    // Shows `text` for `seconds` of game time on a new top-level node.
    static HostToast* show(const std::string& text, double seconds);

    const std::string& text() const { return text_; }
    double until() const { return until_; }

    void lateUpdate() override;

    // The panel with the text as pixels (a sans font found by fontconfig;
    // the bare panel when no font can be loaded), letters, margins and the
    // wrap width all grown by the text scale.
    static Image render(const std::string& text);

    // The player's text size factor (1.25 with larger text); the game sets
    // it whenever its settings change.
    static void setTextScale(float k);
    static float textScale();

private:
    void place();

    std::string text_;
    double until_ = 0;
};

}  // namespace engine
