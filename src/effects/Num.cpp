/*
 * Shows one digit by switching the visibility of ten stacked images. init builds them from the set
 * that NumName selects; setNum and Reset then switch only the container and its images. currentNum
 * has to name the image that may be visible, because setNum hides just that one before showing the
 * next.
 */
#include "effects/Num.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;

const Num::DigitSet* Num::set(const std::string& name) const {
    if (name == "ScoreNum") return &ScoreNum;
    if (name == "LevelNum") return &LevelNum;
    if (name == "TimeNum") return &TimeNum;
    if (name == "LevelBigNum") return &LevelBigNum;
    if (name == "TipNum") return &TipNum;
    return nullptr;
}

engine::Template Num::getQuoteObj(int index) const {
    const DigitSet* s = set(NumName);
    if (!s || index < 0 || index > 9) return {};
    return (*s)[static_cast<size_t>(index)];
}

DisplayObject* Num::image(int digit) const {
    if (digit < 0 || digit >= static_cast<int>(NumberArray.size())) return nullptr;
    return NumberArray[static_cast<size_t>(digit)].get();
}

void Num::init(const std::string& type, bool show, float size, const std::string& sortName, int sortid) {
    NumName = type;
    _isShow = show;
    if (!set(type)) engine::Log::warn("Num: unknown digit set \"", type, "\"");
    for (int d = 0; d < 10; ++d) {
        engine::Template t = getQuoteObj(d);
        engine::Node* n = t && node() ? t.instantiate(node()) : nullptr;
        auto* img = n ? n->getComponent<DisplayObject>() : nullptr;
        if (!img) {
            if (n) n->destroy();
            // An empty entry keeps index and digit aligned; without it later digits would show the
            // wrong image.
            NumberArray.emplace_back();
            continue;
        }
        addChild(img, true);
        img->SetFlashPostion(0, 0);
        img->scale(size);
        if (!sortName.empty()) img->rendererLayer(sortName, sortid);
        NumberArray.emplace_back(img);
    }
    for (int d = 0; d < 10; ++d)
        if (auto* img = image(d)) img->visible(d == currentNum && show);
    visible(show);
}

void Num::setNum(int digit) {
    // From 7, this hides the slot and image 7 and goes back to 0, so no old digit reappears when
    // the slot is next shown.
    if (digit == -1) {
        visible(false);
        if (auto* img = image(currentNum)) img->visible(false);
        currentNum = 0;
        return;
    }
    if (digit < 0 || digit > 9) return;
    visible(true);
    if (digit != currentNum)
        if (auto* img = image(currentNum)) img->visible(false);
    currentNum = digit;
    // Needed even when the digit is unchanged: after init or Reset without show, currentNum is 0
    // while image 0 is hidden.
    if (auto* img = image(digit)) img->visible(true);
}

// Returns to the state init leaves for digit 0: visible only if the slot was made with show set.
void Num::Reset() {
    currentNum = 0;
    visible(false);
    for (int d = 1; d < 10; ++d)
        if (auto* img = image(d)) img->visible(false);
    if (auto* img = image(0)) img->visible(_isShow);
    if (_isShow) visible(true);
}

}  // namespace duolink
