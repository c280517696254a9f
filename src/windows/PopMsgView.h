#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "engine/scene/Template.h"

namespace duolink {

// A short floating message: pops in, drifts upward while slowing, jitters
// for three steps, shrinks away and removes itself (or, with "endEvent",
// hands itself to a listener of POP_MESSAGE_END).
class PopMsgView : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static inline const std::string POP_MESSAGE_END = "pop_message_end";

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // initx / inity apply only when non-zero; Para may hold "endEvent".
    void init(int index, float initx, float inity, const engine::Table* Para);
    void MessageShow();
    void stop();
    void play();
    // Places the view and takes its new world y as the drift start.
    void SetFlashPostion(float x, float y);
    void PopMessageCompleted();
    void Dispose() override;

    std::vector<engine::Template> msgs_link;
    engine::Ref<Corvane::Core::Display::DisplayObject> msgObject;
    float y1 = 0;
    std::int32_t frame = 0;
    float yJian = 0.015f;
    float Jian_add = 0.0004f;
    bool endEvent = false;

private:
    void step();
    Corvane::Core::Events::EventHandlerFunction stepHandler() { return {this, &PopMsgView::step}; }
};

}  // namespace duolink
