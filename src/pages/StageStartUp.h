#pragma once

namespace Corvane::Core::Display {
class Stage;
}

namespace duolink {

// The game's part of the stage's start-up and shut-down: installed into the
// stage's hooks once, before the scene starts.
class StageStartUp {
public:
    static void Install();

    // Stage.Init: game data, the platform interface "AndroidManager", the
    // banner, the page manager (which shows the menu), the 0.3 s delay timer
    // and, when a newer level file is announced, the update view.
    static void Init(Corvane::Core::Display::Stage& stage);
    // The delayed half: the first server exchange.
    static void CheckServiceData(Corvane::Core::Display::Stage& stage);
    // A finished update download (1) keeps the announced version.
    static void ConfigLoaded(Corvane::Core::Display::Stage& stage, int success);
    // At quit and focus loss: uploads progress when some is pending.
    static void SaveOnLeave(Corvane::Core::Display::Stage& stage);

    static constexpr float kDelaySeconds = 0.3f;
};

}  // namespace duolink
