/*
 * Synthesises the game's sound effects and its music loop as float sample buffers. Small builders
 * (tone, note, noiseHit, under) fill in a Voice, addVoice mixes it into a buffer at its start
 * time, and finish runs last, once the mix is complete. makeGameClip selects a recipe by index,
 * makeGameClips fills a ClipSet with them in that order, and ClipSet looks clips up by sound id.
 * makeMusicLoop stands apart: it mixes into a buffer whose length is fixed beforehand so that the
 * end can run into the start.
 */
#include "content/sound/GameClips.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "content/sound/Synth.h"

namespace duolink::content {
namespace {

// Deterministic random numbers for crackles and riffles.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    float next() {
        // Unsigned arithmetic wraps at 32 bits by definition, and the generator relies on that as
        // its modulus.
        s_ = s_ * 1664525u + 1013904223u;
        // Only the upper 24 bits are used: the low bits of such a generator repeat quickly, and 24
        // bits fit a float exactly. The result lies in 0 to just under 1.
        return static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    // Advances the state just as next() does, so an added or removed call changes every number
    // drawn after it.
    std::uint32_t bits() {
        next();
        return s_;
    }

private:
    std::uint32_t s_;
};

Envelope env(float a, float d, float s, float r) { return Envelope{a, d, s, r}; }

// A pitched voice gliding from `hz` to `hzEnd` (0 holds the pitch).
Voice tone(Wave w, float start, float hz, float hzEnd, float dur, float gain, Envelope e) {
    // Fields not set here, such as duty, lowPass, vibrato and seed, keep the defaults of Voice;
    // callers adjust them on the returned copy.
    Voice v;
    v.wave = w;
    v.start = start;
    v.freq = hz;
    v.freqEnd = hzEnd;
    v.duration = dur;
    v.gain = gain;
    v.env = e;
    return v;
}

// The same voice an octave or so away, quieter, with its own release: the
// body under a click.
Voice under(Voice v, float hz, float hzEnd, float gain, float release) {
    // The voice arrives by value, so the caller's original is untouched. Wave, start, duration and
    // the rest of the envelope carry over, which keeps the two voices in step.
    v.freq = hz;
    v.freqEnd = hzEnd;
    v.gain = gain;
    v.env.release = release;
    return v;
}

// A plucked or struck note: quick attack, decays towards a low sustain.
Voice note(Wave w, float start, float midi, float dur, float gain, float release = 0.12f) {
    // The decay follows the length, so short notes still reach their sustain: 0.07 s gives 0.052 s
    // of decay. The pitch is a float, so fractions of a semitone are allowed.
    return tone(w, start, noteHz(midi), 0, dur, gain, env(0.004f, dur * 0.6f + 0.01f, 0.55f, release));
}

// A bell: inharmonic partials, each decaying faster than the one below.
void bell(std::vector<float>& buf, int rate, float start, float midi, float gain, float length) {
    // The two arrays run in parallel, one entry per partial, and the loop bound must match their
    // length. The partials last only 0.01 s, so the ring is nearly all release: a length of 0.7
    // gives 0.7, 0.44, 0.32 and 0.25 s from the lowest up.
    const float ratios[] = {1.0f, 2.0f, 2.76f, 5.4f};
    const float gains[] = {1.0f, 0.45f, 0.3f, 0.12f};
    for (int i = 0; i < 4; ++i) {
        addVoice(buf, rate,
                 tone(Wave::Sine, start, noteHz(midi) * ratios[i], 0, 0.01f, gain * gains[i],
                      env(0.002f, 0.005f, 1.0f, length / (1.0f + static_cast<float>(i) * 0.6f))));
    }
}

Voice noiseHit(float start, float dur, float release, float cutoff, float gain, std::uint32_t seed) {
    Voice v;
    v.wave = Wave::Noise;
    v.start = start;
    v.duration = dur;
    v.gain = gain;
    v.lowPass = cutoff;
    v.seed = seed;
    // The burst itself is often only a few milliseconds, so the release sets how long it is heard.
    // Callers that want the cutoff to sweep set lowPassEnd afterwards.
    v.env = env(0.001f, dur * 0.5f + 0.001f, 0.7f, release);
    return v;
}

// The voices mixed and finished to `peak` with `fade` at both ends.
std::vector<float> mix(int rate, std::initializer_list<Voice> voices, float peak, float fade) {
    std::vector<float> buf;
    for (const Voice& v : voices) addVoice(buf, rate, v);
    finish(buf, rate, peak, fade);
    return buf;
}

// A phrase: one note every `step` seconds, each sounded by the voices
// `voicing(t, midi)` gives.
template <class F>
void phrase(std::vector<float>& buf, int rate, std::initializer_list<float> midi, float step, F voicing) {
    // Only adds voices and leaves finish to the caller, so that more can be layered on top. Note i
    // starts at i * step; three notes 0.09 s apart start at 0, 0.09 and 0.18, and whatever should
    // follow in time belongs at 0.27.
    int i = 0;
    for (float m : midi) {
        const float t = static_cast<float>(i++) * step;
        for (const Voice& v : voicing(t, m)) addVoice(buf, rate, v);
    }
}

std::vector<float> fireworks(int rate, int variant) {
    std::vector<float> buf;
    // Each variant gets its own seed and so its own pattern of sparks.
    Lcg rnd(0x51f0u + static_cast<std::uint32_t>(variant) * 7919u);
    float burst = 0;
    if (variant == 0) {
        // A rising whistle before the burst.
        Voice w = tone(Wave::Sine, 0, 700, 2200, 0.32f, 0.12f, env(0.05f, 0.1f, 0.8f, 0.04f));
        w.vibratoHz = 30;
        w.vibratoDepth = 0.01f;
        addVoice(buf, rate, w);
        // The burst comes just as the whistle ends. The other variants have no whistle and burst
        // at 0; everything below is timed from this value.
        burst = 0.34f;
    }
    // Variant 1 has a deeper thump, 82.5 Hz falling to 30 instead of 110 to 40. Variant 2 differs
    // by its 70 pops against 45.
    const float depth = variant == 1 ? 0.75f : 1.0f;
    addVoice(buf, rate,
             noiseHit(burst, 0.015f, 0.35f, 5000, 0.9f, 11u + static_cast<std::uint32_t>(variant)));
    addVoice(buf, rate, tone(Wave::Sine, burst, 110 * depth, 40 * depth, 0.04f, 0.7f, env(0.002f, 0.02f, 0.9f, 0.45f)));
    Voice rumble = noiseHit(burst, 0.05f, 0.6f, 600, 0.6f, 23u);
    rumble.lowPassEnd = 120;
    addVoice(buf, rate, rumble);
    // The crackle of falling sparks, thinning out.
    const int pops = variant == 2 ? 70 : 45;
    for (int i = 0; i < pops; ++i) {
        const float k = rnd.next();
        // Squaring k crowds the pops towards the start: k = 0.5 lands 0.275 s into the 1.1 s span,
        // so about half of them fall in its first quarter. The same k lowers the gain, making late
        // pops both rarer and quieter.
        const float t = burst + 0.12f + k * k * 1.1f;
        const float g = (0.15f + 0.35f * rnd.next()) * (1.0f - 0.6f * k);
        // Setting the lowest bit keeps the noise seed from ever being zero.
        addVoice(buf, rate, noiseHit(t, 0.002f, 0.012f, 3000 + 5000 * rnd.next(), g, rnd.bits() | 1u));
    }
    // The filter changes the level and the ends of the signal, so it has to run before finish sets
    // the peak and the fades.
    highPass(buf, rate, 30);
    finish(buf, rate, 0.9f, 0.004f);
    return buf;
}

std::vector<float> buttonClick(int rate) {
    const Voice v = tone(Wave::Triangle, 0, 620, 1050, 0.03f, 0.7f, env(0.002f, 0.02f, 0.6f, 0.05f));
    // The second voice is the first one an octave up, with both ends of the glide doubled, and
    // quieter.
    Voice s = v;
    s.wave = Wave::Sine;
    s.freq = 1240;
    s.freqEnd = 2100;
    s.gain = 0.25f;
    return mix(rate, {v, s}, 0.6f, 0.003f);
}

std::vector<float> newHighScore(int rate) {
    std::vector<float> buf;
    phrase(buf, rate, {79, 84, 88}, 0.09f, [](float t, float m) {
        Voice v = note(Wave::Square, t, m, 0.07f, 0.22f, 0.08f);
        v.duty = 0.3f;
        v.lowPass = 4500;
        return std::vector<Voice>{v, note(Wave::Triangle, t, m - 12, 0.07f, 0.3f, 0.08f)};
    });
    // The three notes of the run are 0.09 s apart, so the held chord enters on what would be the
    // fourth. Change this together with the step above.
    const float held = 0.27f;
    for (float m : {91.0f, 88.0f, 84.0f}) {
        // The top note of the chord is twice as loud as the two below it, so it reads as the end
        // of the melody. The comparison is exact because both sides are the same literal.
        Voice v = note(Wave::Square, held, m, 0.45f, m == 91.0f ? 0.2f : 0.1f, 0.35f);
        v.duty = 0.3f;
        v.lowPass = 4000;
        v.lowPassEnd = 1500;
        v.vibratoHz = 6;
        v.vibratoDepth = 0.006f;
        addVoice(buf, rate, v);
    }
    addVoice(buf, rate, note(Wave::Triangle, held, 72, 0.45f, 0.35f, 0.35f));
    bell(buf, rate, held, 103, 0.12f, 0.6f);
    bell(buf, rate, held + 0.12f, 100, 0.08f, 0.5f);
    finish(buf, rate, 0.85f, 0.01f);
    return buf;
}

std::vector<float> tileClick(int rate) {
    const Voice top = tone(Wave::Sine, 0, 1500, 900, 0.004f, 0.8f, env(0.001f, 0.002f, 0.9f, 0.045f));
    // Three layers start together: a falling high blip, a lower body that rings a little longer,
    // and a very short noise tick for the contact.
    return mix(rate, {top, under(top, 520, 380, 0.45f, 0.06f), noiseHit(0, 0.002f, 0.008f, 4500, 0.35f, 97u)},
               0.75f, 0.001f);
}

std::vector<float> dismissChime(int rate) {
    std::vector<float> buf;
    // The bells start 0.05 s apart but ring for half a second or more, so they blend into one
    // chord.
    bell(buf, rate, 0.0f, 88, 0.5f, 0.7f);
    bell(buf, rate, 0.05f, 95, 0.4f, 0.7f);
    bell(buf, rate, 0.10f, 100, 0.15f, 0.5f);
    finish(buf, rate, 0.8f);
    return buf;
}

std::vector<float> bombBoom(int rate) {
    std::vector<float> buf;
    const Voice boom = tone(Wave::Sine, 0, 130, 32, 0.12f, 1.0f, env(0.003f, 0.08f, 0.8f, 0.8f));
    addVoice(buf, rate, boom);
    // A copy of the boom, so it shares its start, length and envelope. It falls from 65 to 28 Hz
    // and its filter removes the triangle's upper harmonics, leaving weight rather than tone.
    Voice sub = boom;
    sub.wave = Wave::Triangle;
    sub.freq = 65;
    sub.freqEnd = 28;
    sub.gain = 0.5f;
    sub.lowPass = 300;
    addVoice(buf, rate, sub);
    Voice blast = noiseHit(0, 0.06f, 0.75f, 2500, 0.9f, 7u);
    blast.lowPassEnd = 140;
    addVoice(buf, rate, blast);
    // A bright, very short noise gives the attack, while the blast above it darkens from 2500 to
    // 140 Hz.
    addVoice(buf, rate, noiseHit(0, 0.01f, 0.06f, 7000, 0.5f, 13u));
    highPass(buf, rate, 25);
    finish(buf, rate, 0.95f, 0.002f);
    return buf;
}

std::vector<float> hintTwinkle(int rate) {
    std::vector<float> buf;
    phrase(buf, rate, {79, 83, 86, 91, 95}, 0.065f, [](float t, float m) {
        return std::vector<Voice>{note(Wave::Sine, t, m, 0.05f, 0.45f, 0.35f),
                                  note(Wave::Triangle, t, m + 12, 0.03f, 0.08f, 0.2f)};
    });
    // Five notes at 0.065 s put the next step at 0.325, so the bell lands just after the run.
    bell(buf, rate, 0.33f, 98, 0.15f, 0.45f);
    finish(buf, rate, 0.8f, 0.01f);
    return buf;
}

std::vector<float> shuffleRiffle(int rate) {
    std::vector<float> buf;
    Lcg rnd(0xcafeu);
    // The cards flapping past one another, fast in the middle.
    float t = 0.02f;
    for (int i = 0; i < 34; ++i) {
        // Runs from 0 to exactly 1, so the divisor must stay one below the loop count. The sine of
        // k times pi is then 0 at both ends and 1 in the middle, and drives both loudness and
        // pace.
        const float k = static_cast<float>(i) / 33.0f;
        const float g = (0.45f + 0.4f * rnd.next()) * (0.5f + std::sin(k * 3.14159f) * 0.5f);
        addVoice(buf, rate, noiseHit(t, 0.003f, 0.014f, 2500 + 2500 * rnd.next(), g, rnd.bits() | 1u));
        // The gap between flaps shrinks from 24 ms at the ends to 12 ms in the middle, which puts
        // the last one at roughly 0.56 s.
        t += 0.024f - 0.012f * std::sin(k * 3.14159f);
    }
    Voice whoosh;
    whoosh.wave = Wave::Noise;
    whoosh.duration = 0.45f;
    whoosh.gain = 0.35f;
    whoosh.lowPass = 350;
    whoosh.lowPassEnd = 3200;
    whoosh.seed = 555u;
    whoosh.env = env(0.2f, 0.2f, 0.7f, 0.2f);
    addVoice(buf, rate, whoosh);
    highPass(buf, rate, 250);
    finish(buf, rate, 0.75f, 0.005f);
    return buf;
}

std::vector<float> errorBuzz(int rate) {
    std::vector<float> buf;
    for (int i = 0; i < 2; ++i) {
        const float t = static_cast<float>(i) * 0.16f;
        // The two close pitches beat against each other, which makes the buzz rough. Each buzz has
        // 0.11 s of length and 0.04 s of release, so it fades before the second starts at 0.16.
        for (float hz : {110.0f, 116.0f}) {
            Voice v = tone(Wave::Square, t, hz, 0, 0.11f, 0.4f, env(0.006f, 0.03f, 0.8f, 0.04f));
            v.lowPass = 1100;
            addVoice(buf, rate, v);
        }
    }
    finish(buf, rate, 0.5f);
    return buf;
}

std::vector<float> hurryTick(int rate) {
    // Everything here lasts a few milliseconds, so the clip's fade of 0.0005 s is shorter than
    // elsewhere; a longer one would eat into the attack.
    const Voice top = tone(Wave::Sine, 0, 2400, 0, 0.003f, 0.6f, env(0.0005f, 0.002f, 0.8f, 0.03f));
    return mix(rate, {top, under(top, 1200, 0, 0.4f, 0.04f), noiseHit(0, 0.0015f, 0.005f, 8000, 0.4f, 3u)}, 0.7f,
               0.0005f);
}

std::vector<float> levelClear(int rate) {
    std::vector<float> buf;
    phrase(buf, rate, {72, 76, 79, 84, 88}, 0.1f, [](float t, float m) {
        Voice v = note(Wave::Square, t, m, 0.08f, 0.16f, 0.2f);
        v.duty = 0.25f;
        v.lowPass = 3500;
        return std::vector<Voice>{v, note(Wave::Triangle, t, m, 0.08f, 0.3f, 0.25f)};
    });
    // The run's last note starts at 0.4 and the next step would be 0.5; the chord waits 0.02 s
    // longer.
    const float chord = 0.52f;
    for (float m : {84.0f, 88.0f, 91.0f, 96.0f}) {
        Voice v = note(Wave::Triangle, chord, m, 0.55f, 0.18f, 0.55f);
        v.vibratoHz = 5.5f;
        v.vibratoDepth = 0.004f;
        addVoice(buf, rate, v);
    }
    addVoice(buf, rate, note(Wave::Triangle, chord, 60, 0.55f, 0.35f, 0.5f));
    bell(buf, rate, chord, 96, 0.15f, 0.9f);
    finish(buf, rate, 0.85f, 0.01f);
    return buf;
}

// An unfiltered triangle twin that rounds out a square voice.
Voice roundOut(Voice v) {
    // Pitch, glide, vibrato and envelope are kept, so the twin follows the square voice exactly.
    // The filter is cleared because the copy brings along the square's cutoff.
    v.wave = Wave::Triangle;
    v.gain = 0.3f;
    v.lowPass = 0;
    return v;
}

std::vector<float> gameOver(int rate) {
    std::vector<float> buf;
    phrase(buf, rate, {67, 66, 65}, 0.32f, [](float t, float m) {
        Voice v = note(Wave::Square, t, m, 0.24f, 0.2f, 0.06f);
        v.lowPass = 1400;
        // Replaces the plucked envelope from note with a slower attack and a higher sustain. This
        // has to happen before roundOut copies the voice, or the twin would keep the old one.
        v.env = env(0.015f, 0.1f, 0.7f, 0.06f);
        return std::vector<Voice>{v, roundOut(v)};
    });
    // Enters at 0.96, which is three steps of 0.32 after the start, and sags by one and a half
    // semitones as its filter closes. The bass note below it is two octaves under its starting
    // pitch.
    Voice last = tone(Wave::Square, 0.96f, noteHz(64), noteHz(62.5f), 0.7f, 0.2f, env(0.02f, 0.2f, 0.75f, 0.3f));
    last.lowPass = 1400;
    last.lowPassEnd = 500;
    last.vibratoHz = 5;
    last.vibratoDepth = 0.015f;
    addVoice(buf, rate, last);
    addVoice(buf, rate, roundOut(last));
    addVoice(buf, rate, note(Wave::Triangle, 0.96f, 40, 0.7f, 0.35f, 0.3f));
    finish(buf, rate, 0.8f, 0.01f);
    return buf;
}

}  // namespace

const std::vector<float>& ClipSet::bySoundId(int id) const {
    // The function returns a reference, so an id out of range needs an object that outlives the
    // call; this shared empty vector serves. Callers should therefore test for an empty clip.
    static const std::vector<float> none;
    if (id < kFirstId || id > kLastId) return none;
    return clips[static_cast<size_t>(id - kFirstId)];
}

std::string_view ClipSet::fieldName(int index) {
    // The order must match the cases in makeGameClip, since both use the same index: 3 is
    // ButtonClip and buttonClick, 13 is GameOverClip and gameOver. The views point at string
    // literals and stay valid; an index out of range gives an empty view.
    static constexpr std::string_view names[kCount] = {
        "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ButtonClip",  "NewhighSclip",
        "ClickClip",      "DismissClip",    "BombClip",       "HintClip",    "RifrushClip",
        "ErrorClip",      "HurryClip",      "LevelClearClip", "GameOverClip"};
    if (index < 0 || index >= kCount) return {};
    return names[index];
}

// An unknown index and a rate of zero or less both give an empty clip, not an error.
std::vector<float> makeGameClip(int index, int rate) {
    if (rate <= 0) return {};
    switch (index) {
        case 0: return fireworks(rate, 0);
        case 1: return fireworks(rate, 1);
        case 2: return fireworks(rate, 2);
        case 3: return buttonClick(rate);
        case 4: return newHighScore(rate);
        case 5: return tileClick(rate);
        case 6: return dismissChime(rate);
        case 7: return bombBoom(rate);
        case 8: return hintTwinkle(rate);
        case 9: return shuffleRiffle(rate);
        case 10: return errorBuzz(rate);
        case 11: return hurryTick(rate);
        case 12: return levelClear(rate);
        case 13: return gameOver(rate);
        default: return {};
    }
}

ClipSet makeGameClips(int rate) {
    ClipSet set;
    // The rate is stored before the check, so a set made with an unusable rate still reports it,
    // while its clips are left unfilled.
    set.sampleRate = rate;
    if (rate <= 0) return set;
    for (int i = 0; i < ClipSet::kCount; ++i) set.clips[static_cast<size_t>(i)] = makeGameClip(i, rate);
    return set;
}

// Writes eight bars of melody, bass, chords and drums straight onto a fixed time grid. At 126
// beats a minute a beat is about 0.476 s, so the loop's 32 beats last about 15.24 s.
std::vector<float> makeMusicLoop(int rate) {
    if (rate <= 0) return {};
    constexpr float kBeat = 60.0f / 126.0f;
    constexpr float kEighth = kBeat / 2;
    constexpr int kBars = 8;
    // The full length is set before any voice is added, and every addVoice call here passes true
    // as its last argument, unlike the one-shot clips. Sound does run past the end: the last
    // melody note starts 1.67 s into a 1.90 s bar, and its echo 0.36 s later.
    std::vector<float> buf = silence(rate, kBars * 4 * kBeat);

    // Eighth notes per bar; 0 rests, -1 holds the note before.
    static const int melody[kBars][8] = {
        {76, 79, 84, 79, 76, -1, 79, -1}, {74, 79, 83, 79, 74, -1, 71, -1}, {72, 76, 81, 76, 84, -1, 81, -1},
        {81, 79, 77, 76, 77, -1, 81, -1}, {79, -1, 76, 79, 84, -1, 83, 84}, {86, -1, 83, 79, 74, -1, 79, -1},
        {81, -1, 77, 81, 84, -1, 81, 79}, {76, 74, 72, -1, -1, 0, 74, 79},
    };
    // Bass root and chord (three tones) per bar: C G Am F C G F C.
    static const int roots[kBars] = {36, 43, 45, 41, 36, 43, 41, 36};
    // Rows go with the roots above by bar index. The chords are inverted to stay between notes 59
    // and 69, so the harmony moves in small steps.
    static const int chords[kBars][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69},
                                         {60, 64, 67}, {59, 62, 67}, {60, 65, 69}, {60, 64, 67}};

    for (int bar = 0; bar < kBars; ++bar) {
        const float barStart = static_cast<float>(bar) * 4 * kBeat;
        for (int i = 0; i < 8; ++i) {
            const int m = melody[bar][i];
            // Skips rests and also holds, as a hold was already counted into the length of the
            // note before it.
            if (m <= 0) continue;
            // Counts the note and the holds after it. In the last bar, 72 followed by two holds
            // gives 3 eighths and stops at the rest. Holds do not cross a bar line, so each bar
            // has to open with a note or a rest.
            int len = 1;
            while (i + len < 8 && melody[bar][i + len] == -1) ++len;
            const float t = barStart + static_cast<float>(i) * kEighth;
            // Sounding only 70 percent of the written length leaves a gap between notes: two
            // eighths are 0.476 s, played for 0.333.
            const float dur = static_cast<float>(len) * kEighth * 0.7f;
            Voice lead = note(Wave::Square, t, static_cast<float>(m), dur, 0.16f, 0.09f);
            lead.duty = 0.25f;
            lead.lowPass = 3200;
            addVoice(buf, rate, lead, true);
            Voice soft = note(Wave::Triangle, t, static_cast<float>(m), dur, 0.22f, 0.12f);
            addVoice(buf, rate, soft, true);
            // A quiet echo a dotted eighth later.
            Voice echo = soft;
            echo.start = t + kEighth * 1.5f;
            echo.gain = 0.07f;
            addVoice(buf, rate, echo, true);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float t = barStart + static_cast<float>(beat) * kBeat;
            // The four beats play root, fifth, octave, fifth; for the C bar that is 36, 43, 48,
            // 43.
            const int bassNote = roots[bar] + ((beat % 2) ? 7 : 0) + (beat == 2 ? 12 : 0);
            Voice bass = note(Wave::Triangle, t, static_cast<float>(bassNote), kBeat * 0.55f, 0.5f, 0.08f);
            bass.env.sustain = 0.7f;
            addVoice(buf, rate, bass, true);
            // Taken after the sustain was raised, so the sine layer has the same envelope as the
            // bass it thickens.
            Voice sub = bass;
            sub.wave = Wave::Sine;
            sub.gain = 0.25f;
            addVoice(buf, rate, sub, true);
            // Off-beat chord stabs.
            for (int c : chords[bar]) {
                Voice stab = note(Wave::Triangle, t + kEighth, static_cast<float>(c), 0.06f, 0.06f, 0.07f);
                addVoice(buf, rate, stab, true);
            }
            // Kick on 1 and 3, clap on 2 and 4, hats on every eighth.
            if (beat % 2 == 0) {
                addVoice(buf, rate, tone(Wave::Sine, t, 140, 45, 0.02f, 0.55f, env(0.001f, 0.01f, 0.9f, 0.14f)),
                         true);
            } else {
                addVoice(buf, rate,
                         noiseHit(t, 0.01f, 0.09f, 3800, 0.22f,
                                  1000u + static_cast<std::uint32_t>(bar * 4 + beat)),
                         true);
            }
            // The hat between beats is louder and rings longer than the one on the beat, which
            // gives the rhythm its lift. The seed counts on through the loop, from 77 to 140, so
            // no two hats share one, nor do they meet the claps' seeds, which start above 1000.
            for (int h = 0; h < 2; ++h) {
                Voice hat =
                    noiseHit(t + static_cast<float>(h) * kEighth, 0.002f, h ? 0.03f : 0.02f, 9000,
                             h ? 0.07f : 0.05f, 77u + static_cast<std::uint32_t>(bar * 8 + beat * 2 + h));
                addVoice(buf, rate, hat, true);
            }
        }
    }
    // No fades: the loop must join itself without a click.
    finish(buf, rate, 0.7f, 0.0f);
    return buf;
}

}  // namespace duolink::content
