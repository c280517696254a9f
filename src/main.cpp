#include <cstdio>

#include "Game.h"
#include "board/BoardAutomation.h"
#include "board/LevelConfig.h"
#include "data/Constant.h"
#include "data/GameData.h"
#include "engine/app/App.h"
#include "engine/base/Options.h"
#include "leaderboard/LeaderboardPage.h"
#include "pages/PageAutomation.h"
#include "platform/SyncService.h"
#include "screens/ClassicAutomation.h"
#include "screens/DesktopKeys.h"
#include "screens/EndlessAutomation.h"

int main(int argc, char** argv) {
    engine::Options opts;
    std::string message;
    switch (engine::Options::parse(argc, argv, opts, message)) {
        case engine::Options::Outcome::Exit:
            std::printf("%s\n", message.c_str());
            return 0;
        case engine::Options::Outcome::Error:
            std::fprintf(stderr, "%s\n", message.c_str());
            return 2;
        case engine::Options::Outcome::Run:
            break;
    }
    engine::App app(opts);
    duolink::prepareContent();
    if (!app.init()) return 1;
    duolink::LevelConfig::SetLevelFileOverride(opts.levels);
    duolink::Constant::SetContentServer(opts.contentServer);
    duolink::GameData::ApplyOptions(opts);
    duolink::SyncService::SetPorts(opts.syncPorts);
    duolink::GameData::RegisterAutomationState();
    duolink::registerBoardAutomation();
    duolink::registerPageAutomation();
    duolink::registerClassicAutomation();
    duolink::registerEndlessAutomation();
    duolink::registerDesktopKeysAutomation();
    duolink::registerLeaderboardAutomation();
    duolink::buildScene(opts);
    return app.run();
}
