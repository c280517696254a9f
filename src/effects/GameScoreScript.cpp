/*
 * Spreads a non-negative integer over a row of digit slots and moves it to new values. init builds
 * the slots once from a template, then setNumber fills them from the ones slot upward and places
 * them with getpositionX. TweenToNumber creates an effect on first use, keeps it in NumTween and
 * hands it later values, and ReInit goes through that effect once it exists. currentScore is both
 * the value compared against and the effect's starting value.
 */
#include "effects/GameScoreScript.h"

#include <cstdint>

#include "core/display/Stage.h"
#include "effects/Num.h"
#include "effects/NumEffect.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace duolink {

void GameScoreScript::init() {
    // A repeat call must not build the slots again or scale numWidth a second time.
    if (hadInit) {
        ReInit(0);
        return;
    }
    hadInit = true;
    NumList.clear();
    // The default 0.5 becomes 50. getpositionX and the sign offset in PopScoreStyle use the scaled
    // width, so init has to run before them.
    numWidth *= 100;
    for (int i = 0; i < wei; ++i) {
        engine::Node* n = num && node() ? num.instantiate(node()) : nullptr;
        auto* slot = n ? n->getComponent<Num>() : nullptr;
        if (!slot) {
            if (n) n->destroy();
            engine::Log::warn("GameScoreScript: the slot template makes no Num");
            // The row ends at the first failure; setNumber goes by the size of NumList, not by
            // wei.
            break;
        }
        addChild(slot, true);
        slot->SetFlashPostion(0, 0);
        slot->init(Name, showAll, Sale, SortName, SortId);
        NumList.emplace_back(slot);
    }
    setNumber(currentScore);
}

void GameScoreScript::setNumber(int score) {
    if (score < 0) {
        // No minus sign among the digits.
        Corvane::Core::Display::Stage::Trace("GameScoreScript: negative value shown as 0", true);
        score = 0;
    }
    // A falling value may lose digits. The loop below refills a slot that is still shown, so
    // without this reset 1000 to 999 would read 0999.
    if (score < currentScore)
        for (auto& s : NumList)
            if (s) s->Reset();
    currentScore = score;
    int shown = 0;
    // 64 bits, because pow * 10 passes the int range once the row reaches ten slots.
    std::int64_t pow = 1;
    for (size_t i = 0; i < NumList.size(); ++i, pow *= 10) {
        Num* slot = NumList[i].get();
        if (!slot) break;
        if (i == 0) {
            // The ones slot is filled even for 0, so zero still reads as a digit.
            slot->setNum(score % 10);
            ++shown;
            continue;
        }
        const int d = static_cast<int>((score / pow) % 10);
        // An inner zero is shown when the score has higher digits: for 305 the tens digit is 0,
        // but 305 > 99. At the thousands 305 is not above 9999, so a hidden slot stays hidden.
        if (d > 0 || (score != 0 && slot->shown()) || score > pow * 10 - 1) {
            slot->setNum(d);
            ++shown;
            continue;
        }
        if (showAll || !slot->shown()) break;
        slot->setNum(-1);
    }
    const int n = showAll ? static_cast<int>(NumList.size()) : shown;
    for (int j = 0; j < n && j < static_cast<int>(NumList.size()); ++j)
        if (Num* slot = NumList[static_cast<size_t>(j)].get()) slot->x(getpositionX(j, n));
}

// Slot 0 holds the ones, so it stands furthest right. With width 50 and three slots, centred x
// values are 50, 0, -50; with two they are 25 and -25. "left" starts the row at 0 and "right" ends
// it there.
float GameScoreScript::getpositionX(int p, int n) const {
    const float w = numWidth;
    if (align == "left") return w * static_cast<float>(n - 1 - p) + w * 0.5f;
    if (align == "right") return -w * 0.5f - w * static_cast<float>(p);
    const int h = n / 2;
    if (n % 2 == 1) return static_cast<float>(h - p) * w;
    return static_cast<float>(h - p) * w - w * 0.5f;
}

void GameScoreScript::TweenToNumber(int score, const engine::Table* value) {
    const engine::Table empty;
    const engine::Table& v = value ? *value : empty;
    if (!NumTween) {
        engine::Node* n = Effect_Link && node() ? Effect_Link.instantiate(node()) : nullptr;
        NumEffect* e = n ? n->getComponent<NumEffect>() : nullptr;
        if (!e) {
            if (n) n->destroy();
            engine::Log::warn("GameScoreScript: the effect template makes no NumEffect");
            // NumTween stays empty, so the next call tries the template again; the shown number is
            // unchanged.
            return;
        }
        NumTween = e;
        if (e->Name == "ChangeTweenNum") {
            // The callback is read only when the effect is created; the same keys in later calls
            // have no effect.
            engine::Table para{{"Callback", v.get("callback")}, {"CallbackTarget", v.get("callbackTarget")}};
            e->init(this, currentScore, &para);
        } else if (e->Name == "SaleTweenNum") {
            e->init(this, currentScore, nullptr);
        } else {
            engine::Log::error("eroor=====init=========================");
        }
    }
    NumEffect* e = NumTween.get();
    if (e->Name == "ChangeTweenNum") {
        engine::Table para{{"Score", score}, {"add", v.get("addNum")}};
        if (const engine::Value* d = v.find("delay")) para.set("delay", *d);
        e->Change(para);
    } else if (e->Name == "SaleTweenNum") {
        e->Change(engine::Table{{"Score", score}});
    } else {
        engine::Log::error("eroor=====cahnge=========================");
    }
}

void GameScoreScript::ReInit(int initScore) {
    NumEffect* e = NumTween.get();
    if (!e)
        setNumber(initScore);
    else if (e->Name == "ChangeTweenNum")
        e->reInit(initScore);
}

std::optional<Corvane::Core::Utils::Geom::Point> GameScoreScript::getFirstInViewPoston() const {
    // Counts down because the highest index is the leftmost digit. The test comes before the
    // decrement, so an empty list ends at once instead of wrapping.
    for (size_t i = NumList.size(); i-- > 0;)
        if (Num* slot = NumList[i].get(); slot && slot->shown())
            return Corvane::Core::Utils::Geom::Point{slot->x(), slot->y()};
    return std::nullopt;
}

void GameScoreScript::Dispose() {
    if (deleted()) return;
    if (auto* e = NumTween.get()) e->Dispose();
    NumTween.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
