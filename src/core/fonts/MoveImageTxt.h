#pragma once

#include <string>

#include "core/fonts/ImageText.h"

namespace Corvane::Core::Fonts {

// A one-row upper-case text that scrolls left one design unit per frame
// event and wraps round to the right edge of its visible window.
class MoveImageTxt : public ImageText {
public:
    static inline const std::string Fonts_TextShowWidth = "textshowwidth";

    void Init(const std::string& fontName, const std::string& content, const engine::Table& Para);
    void Dispose() override;

    float min_x = 0;
    float TextShowWidth = 100;

private:
    void moveStep();
    Events::EventHandlerFunction moveHandler() { return {this, &MoveImageTxt::moveStep}; }
};

}  // namespace Corvane::Core::Fonts
