/*
 * Wraps a single SDL_mixer device behind static calls. Opening it fills one shared state record.
 * Starting a sound returns a channel number together with which the caller's owner id is recorded,
 * and the later volume, halt and playing calls act only while that pair still matches. The audio
 * thread reaches none of this record: its post-mix tap works on the atomics alone, which is how
 * peak and frame counts can be read elsewhere. While no device is open, starting a sound gives -1
 * and the playing query gives false.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Accessed without a lock, so it must stay off the audio thread and the workers; what those need
// is mirrored in the atomics below.
struct State {
    bool open = false;
    bool subsystem = false;
    bool failureLogged = false;
    unsigned generation = 0;
    int rate = 0;
    int outChannels = 2;
    Uint16 format = AUDIO_S16SYS;
    // Indexed by mixer channel; 0 means nobody, which is why source ids start at 1.
    std::vector<unsigned> owners;
    unsigned streamOwner = 0;
};

State& state() {
    static State s;
    return s;
}

std::atomic<int> g_peak{0};
std::atomic<std::uint64_t> g_frames{0};
std::atomic<int> g_outChannels{2};
// Also read by clip makers on worker threads.
std::atomic<bool> g_open{false};

// Runs on the audio thread with the final mix (16-bit, as opened).
void postMix(void*, Uint8* stream, int len) {
    auto* s = reinterpret_cast<const Sint16*>(stream);
    int n = len / 2;
    int peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    // A failed exchange reloads `seen`, so the loop ends once this peak is stored or a louder one
    // is already there.
    int seen = g_peak.load();
    while (peak > seen && !g_peak.compare_exchange_weak(seen, peak)) {
    }
    // `n` counts samples over all output channels: 4096 bytes are 2048 samples, or 1024 stereo
    // frames.
    g_frames += static_cast<std::uint64_t>(n / std::max(1, g_outChannels.load()));
}

void logFailureOnce(const char* what) {
    auto& st = state();
    if (st.failureLogged) return;
    st.failureLogged = true;
    Log::info("audio: no sound device (", what, "); playing silently");
}

// Rounds to the mixer's integer scale, whose maximum is 128, so 0.5 becomes 64.
int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

bool Audio::init(bool headless) {
    auto& st = state();
    if (st.open) return true;
    if (headless) return false;
    // Still set after a failed open, so a retry goes straight to opening the device.
    if (!st.subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logFailureOnce(SDL_GetError());
            return false;
        }
        st.subsystem = true;
    }
    // No format changes allowed: SDL converts, so the post-mix tap always
    // sees 16-bit samples.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        // The subsystem stays up: quitting it waits for SDL's device
        // detection thread (about 100 ms), on every start without a device.
        logFailureOnce(Mix_GetError());
        return false;
    }
    Mix_QuerySpec(&st.rate, &st.format, &st.outChannels);
    // Stored before the tap is installed, so its first call already divides by the real channel
    // count.
    g_outChannels = st.outChannels;
    Mix_AllocateChannels(kChannels);
    st.owners.assign(kChannels, 0);
    Mix_SetPostMix(postMix, nullptr);
    st.open = true;
    g_open = true;
    ++st.generation;
    return true;
}

void Audio::shutdown() {
    auto& st = state();
    if (!st.open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    st.streamOwner = 0;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    st.subsystem = false;
    st.open = false;
    g_open = false;
    // Forgetting the owners makes channel numbers handed out earlier match nothing after a reopen.
    st.owners.assign(kChannels, 0);
}

bool Audio::isOpen() { return g_open.load(); }

float Audio::outputPeak() { return static_cast<float>(g_peak.load()) / 32767.f; }

void Audio::resetOutputPeak() { g_peak = 0; }

std::uint64_t Audio::mixedFrames() { return g_frames.load(); }

int Audio::sampleRate() { return state().rate; }

unsigned Audio::generation() { return state().generation; }

int Audio::playChunk(void* chunk, int loops, float volume, unsigned owner) {
    auto& st = state();
    if (!st.open || !chunk) return -1;
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0) {
        Log::debug("audio: every channel is busy; a sound is dropped");
        return -1;
    }
    // The free channel is picked explicitly so that its volume can be set before the sound starts.
    Mix_Volume(ch, toMixVolume(volume));
    ch = Mix_PlayChannel(ch, static_cast<Mix_Chunk*>(chunk), loops);
    if (ch < 0) {
        Log::debug("audio: cannot play: ", Mix_GetError());
        return -1;
    }
    if (static_cast<size_t>(ch) >= st.owners.size()) st.owners.resize(ch + 1, 0);
    st.owners[ch] = owner;
    return ch;
}

int Audio::playMusic(void* music, bool loop, float volume, unsigned owner) {
    auto& st = state();
    if (!st.open || !music) return -1;
    // Set first: the stream starts at this volume, a muted one silent.
    Mix_VolumeMusic(toMixVolume(volume));
    // Music counts plays, so 1 is once; for chunks the number counts repeats, and once is 0.
    if (Mix_PlayMusic(static_cast<Mix_Music*>(music), loop ? -1 : 1) != 0) {
        Log::debug("audio: cannot stream: ", Mix_GetError());
        return -1;
    }
    st.streamOwner = owner;
    return kStream;
}

// The owner check matters because channels are reused: if source 5 played on channel 3, finished,
// and source 7 now has it, a late halt from source 5 finds owner 7 and does nothing.
bool Audio::playing(int channel, unsigned owner) {
    auto& st = state();
    if (channel == kStream) return st.open && st.streamOwner == owner && Mix_PlayingMusic();
    return st.open && channel >= 0 && static_cast<size_t>(channel) < st.owners.size() &&
           st.owners[channel] == owner && Mix_Playing(channel);
}

void Audio::setVolume(int channel, unsigned owner, float volume) {
    if (!playing(channel, owner)) return;
    if (channel == kStream)
        Mix_VolumeMusic(toMixVolume(volume));
    else
        Mix_Volume(channel, toMixVolume(volume));
}

void Audio::halt(int channel, unsigned owner) {
    if (!playing(channel, owner)) return;
    if (channel == kStream) {
        Mix_HaltMusic();
        state().streamOwner = 0;
        return;
    }
    Mix_HaltChannel(channel);
    state().owners[channel] = 0;
}

}  // namespace engine
