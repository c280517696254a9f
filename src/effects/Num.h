#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "engine/scene/Template.h"

namespace duolink {

// One digit slot: ten digit images of one of the five digit sets, at most
// one of them visible. The slot counts as shown while the container itself
// is visible.
class Num : public Corvane::Core::Display::DisplayObjectContainer {
public:
    using DigitSet = std::array<engine::Template, 10>;

    // Makes the ten images of set `type`, each at (0, 0) scaled to `size`,
    // on drawing layer `sortName` (when not empty) at `sortid`.
    void init(const std::string& type, bool show, float size, const std::string& sortName, int sortid);
    // The template of digit `index` in the set named by NumName; empty for
    // an unknown name or index.
    engine::Template getQuoteObj(int index) const;
    // 0..9 shows that digit; -1 hides the slot. Anything else is ignored.
    void setNum(int digit);
    void Reset();
    bool shown() const { return visible(); }

    DigitSet ScoreNum, LevelNum, TimeNum, LevelBigNum, TipNum;
    std::string NumName;
    int currentNum = 0;
    std::vector<engine::Ref<Corvane::Core::Display::DisplayObject>> NumberArray;
    bool _isShow = false;

private:
    const DigitSet* set(const std::string& name) const;
    Corvane::Core::Display::DisplayObject* image(int digit) const;
};

}  // namespace duolink
