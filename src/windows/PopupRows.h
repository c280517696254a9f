#pragma once

#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "engine/base/Value.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

class Popup;
class UHttp;

// The rows a composite pop-up is stacked from. Each shows one picture of
// its own picture set, chosen by "title_id", 110 px right of its left edge
// (the middle of the pop-up's 220 px width).

// Title (42 px): picture title[title_id].
class wintop : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static constexpr int height = 42;
    virtual void init(const engine::Table& para);
    void Dispose() override;
    std::vector<engine::Template> title;
    engine::Ref<Corvane::Core::Display::DisplayObject> picture;

protected:
    // Places picture `id` of `set` under the row, `down` px below its top.
    void showPicture(const std::vector<engine::Template>& set, int id, float down);
};

// Message (40 px): picture message[title_id].
class wintopMess : public wintop {
public:
    static constexpr int height = 40;
    void init(const engine::Table& para) override;
    std::vector<engine::Template> message;
};

// Centre button (35 px): ButtonBG with label title[title_id]; a release
// closes the pop-up with ButtonName.
class wincenterbutton : public wintop {
public:
    static constexpr int height = 35;
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }
    void init(const engine::Table& para) override;
    void Dispose() override;
    void ButtonHandle();
    virtual int rowHeight() const { return height; }

    engine::Ref<Corvane::Core::Display::SimpleButton> ButtonBG;
    std::string ButtonName;
    engine::Ref<Popup> Popup_Root;
};

// Bottom button (40 px): the same at the foot of the pop-up.
class winButtomButton : public wincenterbutton {
public:
    static constexpr int height = 40;
    int rowHeight() const override { return height; }
};

// Image (80 px): the picture node Images shows a downloaded icon; a failed
// download leaves it blank.
class winImageload : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static constexpr int height = 80;
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }
    void init(const engine::Table& para);
    void Dispose() override;

    engine::Ref<Corvane::Core::Display::DisplayObject> Images;
    engine::Ref<Popup> Popup_Root;
    engine::Ref<UHttp> Http;

private:
    void loadCompleted();
    void loadError();
    Corvane::Core::Events::EventHandlerFunction doneHandler() { return {this, &winImageload::loadCompleted}; }
    Corvane::Core::Events::EventHandlerFunction errorHandler() { return {this, &winImageload::loadError}; }
};

}  // namespace duolink
