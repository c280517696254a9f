/*
 * Starts the game and runs it to its end. The command line is parsed first, then the data folder
 * is locked and the preference store opened, and after that the app, the game classes that take
 * options, the automation states and the scene are set up in turn. An early end has its own exit
 * code: 2 for bad options, 3 for a data folder in use, 1 when the app does not start.
 */
#include <SDL.h>

#include <cstdio>

#include "Game.h"
#include "board/BoardAutomation.h"
#include "board/LevelConfig.h"
#include "data/Constant.h"
#include "data/GameData.h"
#include "engine/app/App.h"
#include "engine/base/Options.h"
#include "engine/io/DataLock.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "leaderboard/LeaderboardPage.h"
#include "pages/PageAutomation.h"
#include "platform/SyncService.h"
#include "screens/ClassicAutomation.h"
#include "screens/DesktopKeys.h"
#include "screens/EndlessAutomation.h"
#include "screens/FreePlayMain.h"

int main(int argc, char** argv) {
    engine::Options opts;
    std::string message;
    // Both early outcomes print what parse left in message: Exit to stdout with code 0, Error to
    // stderr with code 2.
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
    // Taken before anything is read or written in the data folder, and held
    // until the process ends.
    engine::DataLock dataLock;
    // Only Taken stops the start; with another result of acquire the game goes on.
    if (dataLock.acquire(engine::Paths::dataDir()) == engine::DataLock::Result::Taken) {
        const std::string text = "Another copy of Duolink is already running with the data folder " +
                                 engine::Paths::dataDir() +
                                 ".\nThis copy closes without saving anything; use the one that is open.";
        std::fprintf(stderr, "%s\n", text.c_str());
        // A message box waits for a click: only where someone is there to click.
        if (!opts.headless && !opts.scripted())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Duolink is already running", text.c_str(), nullptr);
        return 3;
    }
    // The store opens before anything else takes the disk's space.
    engine::Prefs::instance();
    duolink::prepareContent();
    if (!app.init()) return 1;
    // The options are handed over before buildScene, so that what the scene reads of them is
    // already set.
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
    duolink::registerFreePlayAutomation();
    duolink::buildScene(opts);
    // What run returns becomes the exit code of the process.
    return app.run();
}
