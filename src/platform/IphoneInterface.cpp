/*
 * Routes ad calls to the stage's forwarders and records which scores are due for submission. init
 * must run before SubmitScoreAuto, because it creates GameCenterObj when leaderboards are on, and
 * without that object no score is recorded.
 */
#include "platform/IphoneInterface.h"

#include "data/GameData.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace duolink {
namespace {

// Ad calls go out through the stage's forwarders, which come back here
// when the platform is misconfigured; the guard ends that loop.
template <class F>
void forwardOnce(F f) {
    // The flag exists once per type F, so forwarders of the same function type share it and a
    // nested call between them is dropped too.
    static bool inside = false;
    if (inside) return;
    inside = true;
    f();
    inside = false;
}

}  // namespace

const engine::CallTable& IphoneInterface::calls() {
    static const engine::CallTable table{&PhoneInterface::calls(), {}};
    return table;
}

void IphoneInterface::init() {
    PhoneInterface::init();
    // Testing GameCenterObj first lets init run again without adding a second component.
    if (!GameCenterObj && GameData::getInstance().LeaderNum > 0 && node())
        GameCenterObj = node()->addComponent<engine::Component>();
}

void IphoneInterface::ShowAd() { forwardOnce(&PhoneInterface::StageShowAd); }
void IphoneInterface::HideAd() { forwardOnce(&PhoneInterface::StageHideAd); }
void IphoneInterface::ShowInterstitial() { forwardOnce(&PhoneInterface::StageShowInterstitial); }

bool IphoneInterface::OpenRatePage() { return OpenStoreId(GameData::getInstance().RateAppId); }

bool IphoneInterface::OpenStoreId(const std::string& id) { return id.size() >= 6; }

void IphoneInterface::SubmitScoreAuto(int slot) {
    if (!GameCenterObj) return;
    auto& gd = GameData::getInstance();
    if (slot < 0 || static_cast<size_t>(slot) >= gd.SubmitHighScore.size() ||
        static_cast<size_t>(slot) >= gd.CanSubmitToServer.size())
        return;
    int best = gd.getHighScore(slot);
    auto s = static_cast<size_t>(slot);
    // With 300 recorded, a best of 500 is stored and flagged; a best of 300 or 0 changes nothing.
    if (best == 0 || gd.SubmitHighScore[s] >= best) return;
    gd.SubmitHighScore[s] = best;
    gd.CanSubmitToServer[s] = true;
}

}  // namespace duolink
