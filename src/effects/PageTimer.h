#pragma once

namespace duolink {

// A process-wide millisecond clock on game time that can be paused, so a
// page can measure play time without the paused intervals.
class PageTimer {
public:
    static PageTimer& getInstance();

    // Milliseconds of unpaused game time.
    double getTimer() const;
    // Milliseconds of game time since start-up.
    double getRunTimer() const;
    // A second pause keeps the first pause time.
    void pause();
    void unpause();
    void reset();

    bool paused = false;
    double totalPausedTime = 0;
    double pauseTime = 0;
};

}  // namespace duolink
