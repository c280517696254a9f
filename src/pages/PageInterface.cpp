#include "pages/PageInterface.h"

#include "core/display/ScreenAdaptation.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/scene/Node.h"
#include "platform/PhoneInterface.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"

namespace duolink {

using Corvane::Core::Display::ScreenAdaptation;

const engine::CallTable& PageInterface::calls() {
    static const engine::CallTable table{
        &AdapteInterface::calls(),
        {{"OnInit", engine::CallTable::method(&PageInterface::OnInit)},
         {"OnShow", engine::CallTable::method(&PageInterface::OnShow)},
         {"Dispose", engine::CallTable::method(&PageInterface::Dispose)}}};
    return table;
}

void PageInterface::OnInit(int index) {
    root(this);
    PAGE_INDEX = index;
}

void PageInterface::OnShow(const engine::Table&) { ScreenAdaptation::curPage = this; }

void PageInterface::Dispose() {
    if (deleted()) return;
    ScreenAdaptation::canDraw = false;
    if (ScreenAdaptation::curPage.get() == this) ScreenAdaptation::curPage.reset();
    if (auto* shake = _pageShake.get()) shake->Dispose();
    _pageShake.reset();
    AdapteInterface::Dispose();
    if (node()) node()->destroy();
}

void PageInterface::SoundSelectHandle() {
    if (auto* s = dynamic_cast<SoundBase*>(Sound())) GameData::getInstance().sound ? s->UnMute() : s->Mute();
}

void PageInterface::MusicSelectHandle() {
    if (auto* m = dynamic_cast<SoundBase*>(Music())) GameData::getInstance().music ? m->UnMute() : m->Mute();
}

void PageInterface::FeedBackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* gi = GameData::getInstance().GameInterface.get()) gi->ShowFeedBack();
}

void PageInterface::FaceBookHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* gi = GameData::getInstance().GameInterface.get()) gi->ShowFaceBook();
}

void PageInterface::PlaySound(int id) const {
    if (auto* s = dynamic_cast<SoundManage*>(Sound())) s->PlaySound(id, 1, 0, 0);
}

}  // namespace duolink
