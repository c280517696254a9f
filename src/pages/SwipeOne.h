#pragma once

#include "core/display/DisplayObjectContainer.h"

namespace duolink {

// One page of a SwipePages container; its "Init" is called by name when
// the page is made.
class SwipeOne : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    virtual void Init() {}
};

}  // namespace duolink
