#pragma once

#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "pages/LevelMap.h"
#include "pages/PageInterface.h"

namespace Corvane::Core::Display {
class SimpleButton;
}
namespace Corvane::Core::Events {
class Event;
}

namespace duolink {

class GameScoreScript;
class LevelIcon;
class SelectPointBase;
class UHttp;

// The classic level map: fifteen level buttons to a map page, prev/next
// flips, the player's marker and its walk after a first win. The level
// file is read here the first time it is needed.
class LevelPage : public PageInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // The level page on screen, if any (automation reads it).
    static LevelPage* current();

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    void PrevPageHandle();
    void NextPageHandle();
    void PrevPage();
    void NextPage();
    void BackMenuHandle();
    void MoreHandle();

    void LoadCompleted(Corvane::Core::Events::Event& e);
    // The level file could not be read or was refused: the player is told.
    void LoadFailed();
    void LoadError();
    void Init();
    std::string getMapInfo(int level) const { return LevelMap::getMapInfo(level); }
    // "init", "next" or "prev".
    void Flip(const std::string& kind);
    void ChangePageComplete();
    void MoveYouIconStart();
    void MoveYouIconComplete();

    // The level button of `level` on the shown map page, if there.
    SelectPointBase* buttonOf(int level) const;
    bool walking() const { return walking_; }
    // The level whose button the shown marker stands on; -1 when no marker
    // is shown.
    int markerLevel() const;
    LevelIcon* marker() const;

    engine::Ref<UHttp> Http;
    engine::Template selectThume_link, selectPoint_link, YouIcon_link, PageLock_link;
    engine::Ref<Corvane::Core::Display::SimpleButton> flipPrev, flipNext, BackButton;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> YouHighTxt;
    engine::Ref<GameScoreScript> levelHighScore;
    engine::Ref<LevelIcon> YouIconObject;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> roadParent;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> curentpageObject, beforepageObject;
    std::vector<engine::Ref<SelectPointBase>> SelectObj_ary, BeforeSelectObj_ary;
    bool nextEnable = false, prevEnable = false;
    bool flipReady = false;
    int map_id = -1, start_id = -1, end_id = -1;
    int before_pos = -1, current_pos = -1;
    bool faceShow = false;
    float ThumeMove_x = 0;
    float maxClip_x = 80;

private:
    void placeMarker(SelectPointBase* button);
    void bindButtons(bool on);
    void disposeList(std::vector<engine::Ref<SelectPointBase>>& list);
    bool walking_ = false;
    int markerLevel_ = -1;
};

}  // namespace duolink
