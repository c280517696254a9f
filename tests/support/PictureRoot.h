#pragma once

#include <string>

#include "board/IBoardRoot.h"
#include "content/BoardTemplates.h"
#include "core/display/DisplayObjectContainer.h"

namespace testsupport {

// A bare game page for a board drawn on the real stage and art: it holds
// the board and answers the board's calls with nothing.
class PictureRoot : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IBoardRoot {
public:
    DisplayObjectContainer* boardPage() override { return this; }
    Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& name) override {
        return duolink::content::boardObjectByName(name);
    }
    void ChangeGameTime(int) override {}
    void gameLose() override {}
    void addFindNum() override {}
    void addBombNum() override {}
    void addRiffleNum() override {}
};

}  // namespace testsupport
