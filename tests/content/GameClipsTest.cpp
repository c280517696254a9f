/*
 * Measures synthesised sound as plain sample buffers, without playing it. The clip tests read one
 * shared set, made on first use, and check its loudness, length, edges and the mapping from ids
 * and indices to slots. The music loop is made separately and judged by how its last sample meets
 * its first. The last test drives the synth's building blocks directly, mostly at 1000 samples per
 * second so that times convert easily to indices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/sound/GameClips.h"
#include "content/sound/Synth.h"

using namespace duolink::content;

namespace {

// The set is built once, on the first call, and handed out as a const reference, so the tests
// share it without being able to alter it.
const ClipSet& clips() {
    static const ClipSet set = makeGameClips(44100);
    return set;
}

}  // namespace

TEST(GameClipsTest, EveryClipIsAudibleFiniteAndShort) {
    const ClipSet& set = clips();
    for (int i = 0; i < ClipSet::kCount; ++i) {
        SCOPED_TRACE(std::string(ClipSet::fieldName(i)));
        const auto& c = set.clips[static_cast<size_t>(i)];
        ASSERT_FALSE(c.empty());
        // The rate is 44100 samples per second, so a clip must stay below 132300 samples, three
        // seconds.
        EXPECT_LT(c.size(), static_cast<size_t>(3 * 44100));
        double sum = 0;
        for (float s : c) {
            // Fatal and ahead of the sum, because one NaN or infinity would spoil the mean taken
            // below.
            ASSERT_TRUE(std::isfinite(s));
            sum += s;
        }
        const float peak = peakOf(c);
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(std::fabs(sum / static_cast<double>(c.size())), 0.01) << "DC offset";
        // Soft edges: no click at the start or the end.
        EXPECT_LT(std::fabs(c.front()), 0.05f);
        EXPECT_LT(std::fabs(c.back()), 0.05f);
    }
}

TEST(GameClipsTest, SoundIdsMapToTheirClipsInFieldOrder) {
    const ClipSet& set = clips();
    // Ids run two behind the slots: -2 is slot 0, 4 is slot 6 and 11 is slot 13. Comparing
    // addresses shows that the slot itself is returned, not a copy. Ids just outside, -3 and 12,
    // give an empty clip.
    EXPECT_EQ(&set.bySoundId(-2), &set.clips[0]);
    EXPECT_EQ(&set.bySoundId(4), &set.clips[6]);
    EXPECT_EQ(&set.bySoundId(11), &set.clips[13]);
    EXPECT_TRUE(set.bySoundId(-3).empty());
    EXPECT_TRUE(set.bySoundId(12).empty());
    EXPECT_EQ(ClipSet::fieldName(0), "Fireworks1Clip");
    EXPECT_EQ(ClipSet::fieldName(9), "RifrushClip");
    EXPECT_EQ(ClipSet::fieldName(13), "GameOverClip");
    EXPECT_TRUE(ClipSet::fieldName(14).empty());
    // The clips differ from one another (no copy-paste slot).
    for (int i = 0; i < ClipSet::kCount; ++i)
        for (int j = i + 1; j < ClipSet::kCount; ++j) EXPECT_NE(set.clips[i], set.clips[j]) << i << " " << j;
    // One clip made alone (as a clip that let its samples go makes it
    // again) is the same sound as in the set.
    for (int i = 0; i < ClipSet::kCount; ++i) EXPECT_EQ(makeGameClip(i, 44100), set.clips[i]) << i;
    EXPECT_TRUE(makeGameClip(ClipSet::kCount, 44100).empty());
}

TEST(GameClipsTest, MusicLoopJoinsItselfSmoothly) {
    const auto loop = makeMusicLoop(44100);
    ASSERT_GT(loop.size(), static_cast<size_t>(8 * 44100));
    ASSERT_LT(loop.size(), static_cast<size_t>(17 * 44100));
    const float peak = peakOf(loop);
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    // The step across the wrap is no larger than the biggest step inside the loop.
    float maxStep = 0;
    for (size_t i = 1; i < loop.size(); ++i) maxStep = std::max(maxStep, std::fabs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::fabs(loop.front() - loop.back()), maxStep);
    // A fixed limit as well, since a large jump inside the loop would raise maxStep and loosen the
    // check above.
    EXPECT_LT(std::fabs(loop.front() - loop.back()), 0.1f);
    // Sound all through: no silent second.
    for (size_t s = 0; s + 44100 <= loop.size(); s += 44100) {
        // Whole seconds only: a remainder under 44100 samples is not measured.
        float p = 0;
        for (size_t i = s; i < s + 44100; ++i) p = std::max(p, std::fabs(loop[i]));
        EXPECT_GT(p, 0.1f) << "second " << s / 44100;
    }
}

TEST(SynthTest, VoicesWrapIntoALoopAndFiltersDamp) {
    std::vector<float> buf = silence(1000, 1.0f);
    Voice v;
    v.wave = Wave::Square;
    // At 1000 samples per second the voice starts at sample 900 and lasts 300, so it passes the
    // buffer's end by 200 samples. With wrapping on, these land at the start, where the first 150
    // are searched.
    v.start = 0.9f;
    v.duration = 0.3f;
    v.freq = 50;
    addVoice(buf, 1000, v, true);
    EXPECT_EQ(buf.size(), 1000u);
    float early = 0;
    for (int i = 0; i < 150; ++i) early = std::max(early, std::fabs(buf[i]));
    EXPECT_GT(early, 0.1f) << "the tail continues at the start";

    std::vector<float> grown;
    addVoice(grown, 1000, v);
    // Without wrapping the buffer grows to fit: 900 samples of lead-in plus the voice's full
    // length, rounded up.
    EXPECT_EQ(grown.size(), static_cast<size_t>(std::ceil(voiceLength(v) * 1000)) + 900);

    std::vector<float> hiss;
    Voice n;
    n.wave = Wave::Noise;
    n.duration = 0.5f;
    addVoice(hiss, 44100, n);
    // The filter works in place, so a copy keeps the unfiltered peak for comparison.
    std::vector<float> dull = hiss;
    lowPass(dull, 44100, 200);
    EXPECT_LT(peakOf(dull), peakOf(hiss) * 0.5f);
    EXPECT_NEAR(noteHz(69), 440.0f, 1e-3f);
    // Twelve notes up is one octave, which doubles 440 to 880.
    EXPECT_NEAR(noteHz(81), 880.0f, 1e-2f);
}
