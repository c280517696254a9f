#pragma once

#include <array>
#include <vector>

#include "core/display/AnimScale.h"
#include "engine/base/Object.h"
#include "engine/scene/Template.h"

namespace duolink {

class GameManager;

// One tile of the board: a face (fruit or prop symbol), a background and a
// back, pulsing while selected.
class MyCard : public Corvane::Core::Display::AnimScale {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    int type() const { return _type; }
    // A different value replaces the face with element type - 1 of Cards_link.
    void type(int v);
    bool select() const { return _select; }
    // True restarts the pulse from its beginning; false stops it.
    void select(bool on);

    void init(GameManager* game, int type);
    void PressHandle();
    // A 0.5 s move tween to the design position; TweenEnd when it arrives.
    void MoveTo(float x, float y);
    void TweenEnd() { isTween = false; }
    void stopTween();
    void turnBack();
    void turnFront();
    void Dispose() override;

    engine::Template cardHide_link;
    // Frame and corner brackets on the picked or hinted tile (high contrast).
    engine::Template selectMark_link;
    std::array<engine::Template, 4> Card_bg_link;
    std::vector<engine::Template> Cards_link;
    float targetX = 0;
    float targetY = 0;
    GameManager* _game = nullptr;
    bool isTween = false;
    int _type = -1;
    engine::Ref<Corvane::Core::Display::DisplayObject> CardObject;
    engine::Ref<Corvane::Core::Display::DisplayObject> CardBg_Object;
    engine::Ref<Corvane::Core::Display::DisplayObject> cardHide_Object;
    engine::Ref<Corvane::Core::Display::DisplayObject> selectMark_Object;
    bool _select = false;

private:
    Corvane::Core::Display::DisplayObject* makePart(const engine::Template& t);
};

}  // namespace duolink
