/*
 * Hands the sync-server calls to SyncService together with this object, which carries the time
 * stamp of the last allowed request and owns the posts. The ad forwarders ask the platform setting
 * on each call and go on to the game data.
 */
#include "platform/PhoneInterface.h"

#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "platform/SyncService.h"

namespace duolink {

const engine::CallTable& PhoneInterface::calls() {
    static const engine::CallTable table{&DisplayObject::calls(), {}};
    return table;
}

// Both start and init set the node's name, so it is in place whichever of the two runs first.
void PhoneInterface::start() { name(objectName); }

void PhoneInterface::init() { name(objectName); }

// A true result also stamps lastConnectTime, so calling this merely to ask uses up the slot for
// the next request.
bool PhoneInterface::enableConnectService() { return SyncService::enableConnectService(*this); }
void PhoneInterface::RequestGameData() { SyncService::RequestGameData(*this); }
void PhoneInterface::UpdateOnlineConfig() { SyncService::UpdateOnlineConfig(*this); }

bool PhoneInterface::SaveLeveStarAndScore(int score, const std::string& starText,
                                          const std::string& scoreText) {
    return SyncService::SaveLeveStarAndScore(*this, score, starText, scoreText);
}

void PhoneInterface::SubmitTuiStatistics(const std::string& storeId, int kind) {
    SyncService::SubmitTuiStatistics(*this, storeId, kind);
}
void PhoneInterface::SubmitStatistics(const std::string& storeId, int kind) {
    SyncService::SubmitStatistics(*this, storeId, kind);
}

void PhoneInterface::StageShowAd() {
    if (GameConfig::Platform != Constant::IPHONE) GameData::getInstance().ShowAd();
}

void PhoneInterface::StageHideAd() {
    if (GameConfig::Platform != Constant::IPHONE) GameData::getInstance().HideAd();
}

void PhoneInterface::StageShowInterstitial() {
    if (GameConfig::Platform != Constant::IPHONE) GameData::getInstance().ShowInterstitial();
}

}  // namespace duolink
