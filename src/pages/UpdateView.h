#pragma once

#include "core/display/DisplayObjectContainer.h"
#include "engine/scene/Template.h"

namespace duolink {

class LoadView;
class UHttp;

// The full-screen view start-up shows while a newer level file downloads:
// a background, a spinner, the download, and the result handed back to the
// stage. Pointer input to the stage is off while it works.
class UpdateView : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // Starts the download (the stage calls it by name).
    void init();
    void loadCompletedHandle();
    void loadErrorHandle();
    void Dispose() override;

    engine::Template Loading_Link;
    engine::Ref<LoadView> Loading_object;
    engine::Ref<Corvane::Core::Display::DisplayObject> Bg;
    engine::Ref<UHttp> Http;

private:
    // Pointer input back on, the stage told, the spinner gone.
    void finish(int success);
};

}  // namespace duolink
