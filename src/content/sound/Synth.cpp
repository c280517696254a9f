/*
 * Renders voices sample by sample and mixes them into a mono float buffer, with whole-buffer steps
 * for filtering and levelling. For each voice, addVoice runs an oscillator through an optional
 * one-pole filter and an envelope, then adds the result to what the buffer already holds, so
 * voices layer. The sum may pass 1 while mixing; finish brings it to a chosen peak, so it belongs
 * after the last voice. The sine table is built on first use and shared by later calls.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace duolink::content {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kTableBits = 11;
constexpr int kTableSize = 1 << kTableBits;

// One period of a sine with a guard sample, for linear interpolation.
const std::array<float, kTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        return t;
    }();
    return table;
}

inline float sineAt(const std::array<float, kTableSize + 1>& t, float phase) {
    float p = phase * kTableSize;
    int i = static_cast<int>(p);
    float f = p - static_cast<float>(i);
    // The mask needs a power-of-two table: index 2048 folds to 0, so i + 1 reaches at most the
    // guard sample.
    i &= kTableSize - 1;
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Band-limited step correction, keeps square and saw free of harsh aliasing.
inline float polyBlep(float t, float dt) {
    // Here t is the phase since the step and dt the phase per sample, so only the samples next to
    // the step change. At t = 0 the result is -1, which pulls a square's +1 down to 0; at t = dt /
    // 2 it is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Attack, decay and sustain; the release is applied by the caller.
inline float envelopeAt(const Envelope& e, float t) {
    // A zero attack or decay fails its comparison, so neither division sees zero. With the default
    // envelope, t = 0.03 gives 1 - 0.3 * 0.025 / 0.05 = 0.85.
    if (t < e.attack) return t / e.attack;
    if (t < e.attack + e.decay) return 1.0f + (e.sustain - 1.0f) * (t - e.attack) / e.decay;
    return e.sustain;
}

// The share of the remaining distance to the input that the filter covers in one sample; it nears
// 1 as the cutoff rises.
inline float onePoleCoeff(float cutoff, int rate) {
    return 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
}

}  // namespace

float voiceLength(const Voice& v) { return v.duration + std::max(0.0f, v.env.release); }

void addVoice(std::vector<float>& buf, int rate, const Voice& v, bool wrap) {
    if (rate <= 0 || v.duration < 0) return;
    const auto& table = sineTable();
    const float fr = static_cast<float>(rate);
    const auto begin = static_cast<long>(std::lround(std::max(0.0f, v.start) * fr));
    const auto count = static_cast<long>(std::ceil(voiceLength(v) * fr));
    if (count <= 0) return;
    if (!wrap && static_cast<long>(buf.size()) < begin + count)
        buf.resize(static_cast<size_t>(begin + count), 0);
    // With wrap the buffer is not grown, and the modulo below needs a size above zero.
    if (buf.empty()) return;
    const long size = static_cast<long>(buf.size());

    const float f0 = std::max(1.0f, v.freq);
    const float f1 = v.freqEnd > 0 ? v.freqEnd : f0;
    const float steps = static_cast<float>(std::max(1L, count));
    // The sweep spans duration plus release. From 440 to 880 Hz over 100 samples, each step
    // multiplies by 2^(1/100), about 1.007.
    const float freqMul = v.expSweep ? std::exp(std::log(f1 / f0) / steps) : 1.0f;
    const float freqAdd = v.expSweep ? 0.0f : (f1 - f0) / steps;

    const float c0 = v.lowPass;
    const float c1 = v.lowPassEnd > 0 ? v.lowPassEnd : c0;
    const bool filtered = c0 > 0;
    const float cutMul = filtered ? std::exp(std::log(c1 / c0) / steps) : 1.0f;
    float cutoff = c0;
    float coeff = filtered ? onePoleCoeff(cutoff, rate) : 1.0f;
    float lp = 0;

    float freq = f0;
    float phase = 0;
    float vibPhase = 0;
    const float vibStep = v.vibratoHz / fr;
    // The xorshift below would stay at zero for ever if it started there.
    std::uint32_t noise = v.seed ? v.seed : 1u;
    const float duty = std::clamp(v.duty, 0.05f, 0.95f);
    const float invRate = 1.0f / fr;
    const float releaseStart = v.duration;
    const float releaseLen = std::max(0.0f, v.env.release);
    // The release starts from the level actually reached, so a note shorter than attack plus decay
    // fades without a jump.
    const float atHold = envelopeAt(v.env, releaseStart);
    float t = 0;

    for (long i = 0; i < count; ++i, t += invRate) {
        float f = freq;
        if (v.vibratoDepth > 0) {
            f *= 1.0f + v.vibratoDepth * sineAt(table, vibPhase);
            vibPhase += vibStep;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        // The cap of half a cycle per sample also means one subtraction is enough to wrap the
        // phase.
        const float dt = std::min(0.5f, f * invRate);
        float s;
        switch (v.wave) {
            case Wave::Sine:
                s = sineAt(table, phase);
                break;
            case Wave::Square: {
                s = phase < duty ? 1.0f : -1.0f;
                s += polyBlep(phase, dt);
                // The falling edge sits at duty, so the phase is shifted to put it at 0: with duty
                // 0.25, phase 0.2 becomes 0.95, just before the edge.
                float shifted = phase - duty;
                if (shifted < 0) shifted += 1.0f;
                s -= polyBlep(shifted, dt);
                break;
            }
            case Wave::Triangle:
                s = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
                break;
            case Wave::Saw:
                s = 2.0f * phase - 1.0f - polyBlep(phase, dt);
                break;
            case Wave::Noise:
            default:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                s = static_cast<float>(noise) * (1.0f / 2147483648.0f) - 1.0f;
                break;
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        if (filtered) {
            lp += coeff * (s - lp);
            s = lp;
            // The exponential is costly, so a moving cutoff refreshes the coefficient only every
            // 16 samples, while the cutoff itself advances on each one.
            if ((i & 15) == 0 && cutMul != 1.0f) coeff = onePoleCoeff(cutoff, rate);
            cutoff *= cutMul;
        }
        freq = v.expSweep ? freq * freqMul : freq + freqAdd;
        float level;
        if (t < releaseStart) {
            level = envelopeAt(v.env, t);
        } else {
            // Squaring r makes the fade drop quickly first: halfway through the release a quarter
            // of the held level is left.
            const float r = releaseLen > 0 ? 1.0f - (t - releaseStart) / releaseLen : 0.0f;
            level = r > 0 ? atHold * r * r : 0.0f;
        }
        long at = begin + i;
        if (at >= size) {
            if (!wrap) break;
            // The modulo also covers a voice longer than the loop, which then overlaps itself.
            at %= size;
        }
        buf[static_cast<size_t>(at)] += s * v.gain * level;
    }
}

std::vector<float> silence(int rate, float seconds) {
    return std::vector<float>(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)), 0.0f);
}

// The order matters: removing the mean first lets the fades end at zero instead of at an offset,
// and scaling comes last because both earlier steps change the peak.
void finish(std::vector<float>& buf, int rate, float peak, float fadeSeconds) {
    if (buf.empty()) return;
    double sum = 0;
    for (float s : buf) sum += s;
    const float mean = static_cast<float>(sum / static_cast<double>(buf.size()));
    for (float& s : buf) s -= mean;
    // Capped at half the buffer so that the two fades never overlap in a short clip.
    const size_t fade = std::min(buf.size() / 2, static_cast<size_t>(fadeSeconds * static_cast<float>(rate)));
    for (size_t i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(fade);
        buf[i] *= k;
        buf[buf.size() - 1 - i] *= k;
    }
    const float p = peakOf(buf);
    // Pure silence has no peak to divide by and stays as it is.
    if (p > 0) {
        const float g = peak / p;
        for (float& s : buf) s *= g;
    }
}

void lowPass(std::vector<float>& buf, int rate, float cutoff) {
    const float a = onePoleCoeff(cutoff, rate);
    float y = 0;
    for (float& s : buf) {
        y += a * (s - y);
        s = y;
    }
}

void highPass(std::vector<float>& buf, int rate, float cutoff) {
    const float a = onePoleCoeff(cutoff, rate);
    float y = 0;
    for (float& s : buf) {
        // y tracks the low-passed signal and must take in s before s is overwritten; what remains
        // after subtracting it is the high part.
        y += a * (s - y);
        s -= y;
    }
}

float peakOf(const std::vector<float>& buf) {
    float p = 0;
    for (float s : buf) p = std::max(p, std::fabs(s));
    return p;
}

// Twelve notes double the frequency: 81 gives 880 Hz and 57 gives 220 Hz.
float noteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

}  // namespace duolink::content
