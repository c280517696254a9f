#pragma once

#include "core/display/DisplayObjectContainer.h"

namespace duolink {

class MultipleView;

// A path dot on the level map; the level buttons build on it. Its look is
// the unlocked one once the level it belongs to is unlocked.
class SelectPointBase : public Corvane::Core::Display::DisplayObjectContainer {
public:
    virtual void init(int level);

    int levelId = 0;
    engine::Ref<MultipleView> BackGrooud_Obj;
};

}  // namespace duolink
