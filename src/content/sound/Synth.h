#pragma once

#include <cstdint>
#include <vector>

namespace duolink::content {

// A small offline synthesizer: voices are rendered and mixed into mono float
// buffers (-1..1). Everything is deterministic, so the clips are the same on
// every start.

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain as a level (0..1). The note
// holds at sustain until `duration` ends, then releases.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct Voice {
    Wave wave = Wave::Sine;
    float start = 0;        // seconds into the buffer
    float duration = 0.1f;  // seconds before the release begins
    float freq = 440;       // Hz at the start
    float freqEnd = 0;      // Hz at the end of duration + release; 0 keeps freq
    bool expSweep = true;   // exponential sweep (sounds even), else linear
    float gain = 0.5f;
    Envelope env;
    float lowPass = 0;     // one-pole cutoff in Hz; 0 = open
    float lowPassEnd = 0;  // cutoff at the end; 0 keeps lowPass
    float vibratoHz = 0;
    float vibratoDepth = 0;  // fraction of the frequency
    float duty = 0.5f;       // square waves only
    std::uint32_t seed = 1;  // noise only
};

// The length of a voice including its release, in seconds.
float voiceLength(const Voice& v);

// Renders the voice and adds it into `buf` at its start time. The buffer grows
// as needed, unless `wrap` is set: then the buffer keeps its size and what
// spills past the end continues at the start (seamless loops).
void addVoice(std::vector<float>& buf, int rate, const Voice& v, bool wrap = false);

// Silence of the given length, in seconds.
std::vector<float> silence(int rate, float seconds);

// Removes the mean, fades the first and last `fadeSeconds` in and out, and
// scales the peak to `peak`.
void finish(std::vector<float>& buf, int rate, float peak, float fadeSeconds = 0.003f);

// In-place one-pole low-pass and high-pass filters.
void lowPass(std::vector<float>& buf, int rate, float cutoff);
void highPass(std::vector<float>& buf, int rate, float cutoff);

float peakOf(const std::vector<float>& buf);

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float noteHz(float midi);

}  // namespace duolink::content
