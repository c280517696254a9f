#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <SDL_mixer.h>

#include "engine/app/Frame.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"

using namespace engine;

namespace {

std::vector<float> tone(double seconds, int rate, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * 3.14159265f * 440.f * i / rate);
    return s;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        Time::useManualClock();
        Time::reset();
        ASSERT_TRUE(Audio::init(false)) << "the dummy audio driver should open";
    }
    void TearDown() override { Audio::shutdown(); }

    // Waits (bounded) until the mixer has put out `frames` more sample
    // frames, so what is checked next has been heard or not.
    static void mixFor(std::uint64_t frames) {
        auto start = Audio::mixedFrames();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Audio::mixedFrames() - start < frames && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GE(Audio::mixedFrames() - start, frames) << "the mixer stopped running";
    }
    template <class F>
    static bool waitFor(F cond) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cond() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return cond();
    }

    Scene scene;
};

TEST_F(AudioTest, SamplesBecomeAWavClip) {
    std::vector<float> s = tone(0.25, 22050);
    s[0] = 2.0f;  // out of range: clamped
    s[1] = -3.0f;
    auto clip = AudioClip::fromSamples(s, 22050, "beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.25, 1e-4);
    const auto& wav = clip->wav();
    ASSERT_EQ(wav.size(), 44 + s.size() * 2);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[44] | (wav[45] << 8), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(wav[46] | (wav[47] << 8)), -32767);

    auto again = AudioClip::fromWav(wav);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->length(), 0.25, 1e-4);
    EXPECT_FALSE(AudioClip::fromWav({'n', 'o', 'p', 'e'}));
    std::vector<std::uint8_t> truncated(wav.begin(), wav.begin() + 20);
    EXPECT_FALSE(AudioClip::fromWav(truncated));
}

TEST_F(AudioTest, OneShotsOverlapAndAreHeard) {
    auto clip = AudioClip::fromSamples(tone(0.3, 44100), 44100);
    Node* n = Node::create("sfx");
    auto* src = n->addComponent<AudioSource>();
    Audio::resetOutputPeak();
    src->playOneShot(clip, 1);
    src->playOneShot(clip, 0.5f);
    src->playOneShot(clip, 0.5f);
    EXPECT_EQ(src->playCount(), 3);
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.1f; }));
    EXPECT_FALSE(src->isPlaying());  // one-shots are not the source's clip
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndAOnceClipEnds) {
    auto clip = AudioClip::fromSamples(tone(0.05, 44100), 44100);
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->play();
    EXPECT_TRUE(src->isPlaying());
    mixFor(44100 / 5);  // four times the clip's length
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    src->loop = false;
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(waitFor([&] { return !src->isPlaying(); }));
    EXPECT_EQ(src->playCount(), 2);
}

// Clips made on a worker thread: a source started before the samples
// arrive does not hold its frame up and begins in the first frame after;
// anything that needs the samples waits for them; a clip whose making
// failed stays silent.
TEST_F(AudioTest, PendingClipsStartWhenTheirSamplesArrive) {
    auto clip = AudioClip::pending("later");
    EXPECT_FALSE(clip->ready());
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    Audio::resetOutputPeak();
    src->play();
    EXPECT_TRUE(src->isPlaying()) << "a started source counts as playing while it waits";
    runFrame(scene);
    mixFor(2048);
    EXPECT_LT(Audio::outputPeak(), 0.01f);

    std::thread maker([clip] { clip->supply(AudioClip::wavFromSamples(tone(0.2, 44100), 44100)); });
    maker.join();
    EXPECT_TRUE(clip->ready());
    runFrame(scene);
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.1f; })) << "the waiting source starts";
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    auto waited = AudioClip::pending("waited");
    std::thread slow([waited] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waited->supply(AudioClip::wavFromSamples(tone(0.5, 22050), 22050));
    });
    EXPECT_NEAR(waited->length(), 0.5, 1e-3) << "reading the samples waits for them";
    slow.join();

    auto failed = AudioClip::pending("failed");
    failed->supply({});
    EXPECT_EQ(failed->length(), 0);
    src->playOneShot(failed);
    src->clip = failed;
    src->play();
    runFrame(scene);
    EXPECT_FALSE(src->isPlaying());
}

// A long clip is converted on a worker: play() returns at once, the source
// starts in a frame after, with the bytes the mixer's own loading makes.
TEST_F(AudioTest, LongClipsConvertOffTheFrameToTheMixersBytes) {
    std::vector<std::uint8_t> wav = AudioClip::wavFromSamples(tone(3.0, 22050), 22050);
    Mix_Chunk* mixer = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    ASSERT_TRUE(mixer);
    std::vector<std::uint8_t> ours =
        AudioClip::toDeviceFormat(wav, Audio::sampleRate(), Audio::sampleFormat(), Audio::outputChannels());
    ASSERT_EQ(ours.size(), mixer->alen);
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), mixer->abuf));
    Mix_FreeChunk(mixer);
    EXPECT_TRUE(AudioClip::toDeviceFormat({'n', 'o', 'p', 'e'}, 44100, AUDIO_S16SYS, 2).empty());

    auto clip = AudioClip::fromWav(wav, "long");
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    Audio::resetOutputPeak();
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(waitFor([&] {
        runFrame(scene);
        return Audio::outputPeak() > 0.1f;
    })) << "the source starts once its conversion is done";
    src->stop();
    src->play();  // converted once: starts at once
    mixFor(2048);
    EXPECT_GT(Audio::outputPeak(), 0.1f);
}

TEST_F(AudioTest, MuteSilencesWhatTheSourcePlays) {
    auto clip = AudioClip::fromSamples(tone(0.05, 44100, 0.8f), 44100);
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->setMute(true);
    src->play();
    src->playOneShot(clip);
    mixFor(4096);  // let anything queued before the mute drain
    Audio::resetOutputPeak();
    mixFor(8192);
    EXPECT_EQ(Audio::outputPeak(), 0.f);
    EXPECT_TRUE(src->isPlaying());
    src->setMute(false);
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.3f; }));
}

TEST_F(AudioTest, DestroyingTheSourceStopsIt) {
    auto clip = AudioClip::fromSamples(tone(0.05, 44100, 0.8f), 44100);
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->play();
    n->destroy();
    scene.flushDestroyed();
    mixFor(4096);
    Audio::resetOutputPeak();
    mixFor(8192);
    EXPECT_EQ(Audio::outputPeak(), 0.f);
}

TEST(AudioSilentTest, HeadlessAcceptsAndCountsPlays) {
    Audio::shutdown();
    Time::useManualClock();
    Time::reset();
    ASSERT_FALSE(Audio::init(true));
    Scene scene;
    auto clip = AudioClip::fromSamples(tone(0.5, 22050), 22050);
    ASSERT_TRUE(clip);
    Node* n = Node::create("sfx");
    auto* src = n->addComponent<AudioSource>();
    src->playOneShot(clip);
    src->clip = clip;
    src->play();
    EXPECT_EQ(src->playCount(), 2);
    EXPECT_TRUE(src->isPlaying());
    for (int i = 0; i < 31; ++i) Time::beginFrame();  // just past the clip's length
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->play();
    for (int i = 0; i < 120; ++i) Time::beginFrame();
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
