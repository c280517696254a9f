#pragma once

#include <string>
#include <vector>

#include "core/display/AdapteInterface.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

// A row of pages made from templates, flipped one design width at a time
// with prev/next buttons. Nothing in the game uses it yet.
class SwipePages : public Corvane::Core::Display::AdapteInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void Init();
    // "init", "next" or "prev".
    void Flip(const std::string& kind);
    void PrevPage();
    void NextPage();
    void ChangePageComplete();
    // Starting only adapts it to the screen.
    void start() override { Adaptation(); }
    void Dispose() override;

    std::vector<engine::Template> pagesLink;
    engine::Ref<Corvane::Core::Display::SimpleButton> flipPrev, flipNext;
    int curPageNum = 1;
    int totalPage = 0;
    bool prevEnable = false, nextEnable = false, flipReady = false;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> roadParent;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> curentpageObject, beforepageObject;

private:
    void buttonSound() const;
    void PrevHandle();
    void NextHandle();
};

}  // namespace duolink
