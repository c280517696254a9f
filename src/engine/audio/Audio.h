#pragma once

#include <cstdint>

namespace engine {

// The sound device (SDL_mixer). Headless runs, and machines whose device
// cannot be opened, play silently: clips are still made and plays are
// accepted and counted, nothing is heard.
class Audio {
public:
    // Opens the device unless `headless`. True when sound is audible.
    static bool init(bool headless);
    static void shutdown();
    // Read from any thread.
    static bool isOpen();

    // What the mixer has put out since the last reset: the loudest sample
    // (0..1) and the number of sample frames mixed. For tests and
    // automation; read from any thread.
    static float outputPeak();
    static void resetOutputPeak();
    static std::uint64_t mixedFrames();
    static int sampleRate();

private:
    friend class AudioClip;
    friend class AudioSource;
    // Bumped at every open, so clips reload their samples for the new
    // device format.
    static unsigned generation();
    // Plays a loaded chunk for `owner` on a free channel; -1 when none.
    static int playChunk(void* chunk, int loops, float volume, unsigned owner);
    // Plays a loaded music on the mixer's one music stream for `owner`
    // (stopping whatever it played); kStream, or -1 on failure. The other
    // calls take kStream for it as for a channel.
    static constexpr int kStream = -2;
    static int playMusic(void* music, bool loop, float volume, unsigned owner);
    static bool playing(int channel, unsigned owner);
    static void setVolume(int channel, unsigned owner, float volume);
    static void halt(int channel, unsigned owner);
};

}  // namespace engine
