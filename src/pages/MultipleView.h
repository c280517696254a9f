#pragma once

#include <vector>

#include "core/display/Sprite.h"

namespace duolink {

// A sprite that shows exactly one of its looks: the child at Index.
class MultipleView : public Corvane::Core::Display::Sprite {
public:
    int Index() const { return _index; }
    // An index out of range hides every look.
    void Index(int i);

    std::vector<engine::Ref<Corvane::Core::Display::DisplayObject>> Objects;

private:
    int _index = 0;
};

}  // namespace duolink
