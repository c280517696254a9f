#pragma once

#include <string>

#include "core/display/DisplayObjectContainer.h"

namespace Corvane::Core::Utils {
class Timer;
}

namespace duolink {

// A busy indicator: a picture turning 12 degrees a frame event, with an
// optional caption and an optional end after a delay, when it either
// disposes itself or reports "loadview_needclose".
class LoadView : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static inline const std::string EVENT_LOADVIEWCLOSE = "loadview_needclose";

    // Options: "endSendEvent" (bool), "showTxt" (text), "delayDel" (s).
    void init(float x, float y, const engine::Table* table = nullptr);
    void start();
    void DoHandle();
    void DelLoadHandle();
    void Dispose() override;

    engine::Ref<Corvane::Core::Display::DisplayObject> Load_mc;
    int angle = 0;
    int rotate_rate = 12;
    bool endSendEvent = false;
    engine::Ref<Corvane::Core::Utils::Timer> timer;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> TxtHolder;

private:
    engine::Node* freshNode() const;
};

}  // namespace duolink
