/*
 * Checks audio clips and sources by what the mixer really puts out. The fixture opens SDL's dummy
 * device, and the tests play short tones, let the mixer run for a number of sample frames and read
 * the highest output level since the last reset. Silence is checked in a fixed order: let the
 * mixer run so that older sound drains, reset the peak, let it run again, then read. The last test
 * opens no device and covers the silent mode, where playing is only timed by the engine's clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/app/Frame.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"

using namespace engine;

namespace {

// A 440 Hz sine whose peak is the amplitude, which the tests compare with the output peak. The
// sample count is cut to a whole number: 0.25 s at 22050 Hz gives 5512 samples, not 5512.5.
std::vector<float> tone(double seconds, int rate, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * 3.14159265f * 440.f * i / rate);
    return s;
}

class AudioTest : public ::testing::Test {
protected:
    // The final 0 makes setenv keep a driver that is already set in the environment.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // With the manual clock, engine time moves by frames and not with the real time the tests
        // spend waiting for the mixer.
        Time::useManualClock();
        Time::reset();
        ASSERT_TRUE(Audio::init(false)) << "the dummy audio driver should open";
    }
    void TearDown() override { Audio::shutdown(); }

    // Waits (bounded) until the mixer has put out `frames` more sample
    // frames, so what is checked next has been heard or not.
    static void mixFor(std::uint64_t frames) {
        // Only the difference from this start value counts, as the mixer has been running since
        // the device was opened.
        auto start = Audio::mixedFrames();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Audio::mixedFrames() - start < frames && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A fatal failure here leaves only this helper, not the test that called it; that test
        // goes on and its own checks run as well.
        ASSERT_GE(Audio::mixedFrames() - start, frames) << "the mixer stopped running";
    }
    template <class F>
    static bool waitFor(F cond) {
        // For conditions that come true on the mixer's side at no fixed moment. After ten seconds
        // it gives up, and it asks once more at the end so that a change during the last sleep
        // still counts.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cond() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return cond();
    }

    // A member of the fixture, so it is destroyed after TearDown: nodes and sources still in it
    // must cope with the audio already being shut down.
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
    // A 44-byte header, then two bytes for each mono sample.
    ASSERT_EQ(wav.size(), 44 + s.size() * 2);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Samples are stored low byte first. 2.0 is clamped to 1 and becomes 32767; -3.0 is clamped to
    // -1 and becomes -32767, not -32768, as both signs use the same scale. The second needs the
    // cast, since its raw bits read as 32769.
    EXPECT_EQ(wav[44] | (wav[45] << 8), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(wav[46] | (wav[47] << 8)), -32767);

    auto again = AudioClip::fromWav(wav);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->length(), 0.25, 1e-4);
    EXPECT_FALSE(AudioClip::fromWav({'n', 'o', 'p', 'e'}));
    // Twenty bytes still begin with "RIFF" but end inside the header, so the opening letters alone
    // must not be enough.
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
    // Counted at the call, before anything needs to have been heard.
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
    // One for each play(): the rounds of the looping clip do not add to the count.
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
    // A frame without samples must neither block nor make a sound; the source only looks again in
    // the next frame.
    runFrame(scene);
    mixFor(2048);
    EXPECT_LT(Audio::outputPeak(), 0.01f);

    // Joined before the next check, so the samples are certain to be there. It is the runFrame
    // after it that starts the source, not supply() itself.
    std::thread maker([clip] { clip->supply(AudioClip::wavFromSamples(tone(0.2, 44100), 44100)); });
    maker.join();
    EXPECT_TRUE(clip->ready());
    runFrame(scene);
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.1f; })) << "the waiting source starts";
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    auto waited = AudioClip::pending("waited");
    std::thread slow([waited] {
        // Makes it likely that length() is asked for before the samples exist. Should the thread
        // be faster after all, the expected length is the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waited->supply(AudioClip::wavFromSamples(tone(0.5, 22050), 22050));
    });
    EXPECT_NEAR(waited->length(), 0.5, 1e-3) << "reading the samples waits for them";
    slow.join();

    auto failed = AudioClip::pending("failed");
    // An empty image stands for a failed making. It still ends the wait, so length() returns 0 at
    // once instead of blocking, and the source does not stay "playing" for good.
    failed->supply({});
    EXPECT_EQ(failed->length(), 0);
    src->playOneShot(failed);
    src->clip = failed;
    src->play();
    runFrame(scene);
    EXPECT_FALSE(src->isPlaying());
}

// A streamed source plays its clip on the music stream: heard, looping,
// silenced by mute and brought back, stopped by a second streamed source;
// a clip destroyed while it streams stops before its image goes.
TEST_F(AudioTest, StreamedSourcesLoopMuteAndHandTheStreamOver) {
    auto clip = AudioClip::fromSamples(tone(0.05, 22050, 0.8f), 22050, "music");
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->stream = true;
    Audio::resetOutputPeak();
    src->play();
    EXPECT_TRUE(src->isPlaying());
    mixFor(44100 / 5);  // four times the clip's length
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(Audio::outputPeak(), 0.5f);

    src->setMute(true);
    // Gives sound mixed before the mute time to drain, so that the peak after the reset can be
    // held to exactly 0.
    mixFor(4096);
    Audio::resetOutputPeak();
    mixFor(8192);
    EXPECT_EQ(Audio::outputPeak(), 0.f);
    EXPECT_TRUE(src->isPlaying());
    src->setVolume(0.5f);
    src->setMute(false);
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.3f; }));
    mixFor(4096);
    Audio::resetOutputPeak();
    mixFor(8192);
    // The tone peaks at 0.8, so half the volume gives about 0.4. The limits of 0.3 and 0.45
    // enclose that and rule out both silence and full volume.
    EXPECT_LT(Audio::outputPeak(), 0.45f) << "half the volume";

    Node* other = Node::create("other");
    auto* second = other->addComponent<AudioSource>();
    second->clip = AudioClip::fromSamples(tone(0.05, 44100, 0.8f), 44100);
    second->stream = true;
    // Starting a second streamed source takes the stream away from the first, even though that one
    // loops and would never have ended by itself.
    second->play();
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(src->isPlaying()) << "one stream";
    EXPECT_TRUE(waitFor([&] { return !second->isPlaying(); })) << "a clip not looping ends";

    src->play();
    EXPECT_TRUE(src->isPlaying());
    // The source and the local variable both hold the clip, so both have to let go before it is
    // destroyed.
    src->clip.reset();
    clip.reset();  // the last holder: the stream stops with it
    EXPECT_FALSE(src->isPlaying());
    // Keeps the mixer running after the image is gone, so that a stream still reading it would
    // have the chance to show.
    mixFor(4096);
}

// Clips that can be made again hold their WAV image only while something
// reads it: a chunk's samples live in the mixer, a silent run only needs the
// length, a stream reads the image as it plays; a reopened device gets its
// chunk from an image made again.
TEST_F(AudioTest, ImagesThatCanBeMadeAgainGoWhenNothingReadsThem) {
    std::atomic<int> made{0};
    // The second argument of pending() is how the clip gets its samples again. It counts its runs
    // in made, while a direct supply() does not, so made tells whether an image was really built
    // anew.
    auto remade = [&made](const char* name) {
        return AudioClip::pending(name, [&made] {
            ++made;
            return AudioClip::wavFromSamples(tone(0.2, 22050, 0.8f), 22050);
        });
    };
    const std::vector<std::uint8_t> image = AudioClip::wavFromSamples(tone(0.2, 22050, 0.8f), 22050);
    auto effect = remade("effect");
    effect->supply(image);
    Node* n = Node::create("sfx");
    auto* src = n->addComponent<AudioSource>();
    Audio::resetOutputPeak();
    src->playOneShot(effect);
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.5f; }));
    EXPECT_FALSE(effect->holdsWav()) << "the mixer holds the samples";
    // The tone is the same each time it is computed, so the new image can be compared byte for
    // byte. From here on the clip holds an image again.
    EXPECT_EQ(effect->wav(), image) << "made again when asked for";
    EXPECT_EQ(made, 1);
    src->playOneShot(effect);
    EXPECT_EQ(made, 1) << "the chunk is kept";

    auto music = remade("music");
    music->supply(image);
    src->clip = music;
    src->stream = true;
    src->loop = true;
    src->play();
    EXPECT_TRUE(music->holdsWav()) << "a stream reads the image";

    auto fixed = AudioClip::fromWav(image, "fixed");
    src->playOneShot(fixed);
    EXPECT_TRUE(fixed->holdsWav()) << "a clip that cannot be made again keeps it";

    // The mixer's chunks go with the device, so after reopening, the effect has to be loaded again
    // from an image.
    Audio::shutdown();
    ASSERT_TRUE(Audio::init(false));
    src->play();
    EXPECT_TRUE(src->isPlaying()) << "the stream is opened again for the new device";
    src->stop();
    src->playOneShot(effect);  // from the image wav() brought back, then let go
    EXPECT_FALSE(effect->holdsWav());
    Audio::shutdown();
    ASSERT_TRUE(Audio::init(false));
    // Now the effect has neither a chunk, lost with the device, nor an image, dropped after the
    // last play. One run of its maker is the only way to be heard.
    made = 0;
    Audio::resetOutputPeak();
    src->playOneShot(effect);
    EXPECT_EQ(made, 1) << "the new device's chunk is made from a new image";
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.5f; }));

    Audio::shutdown();
    // False is the expected answer here: init(true) asks for the silent mode, in which no device
    // is opened.
    ASSERT_FALSE(Audio::init(true));
    auto silent = remade("silent");
    silent->supply(image);
    EXPECT_NEAR(silent->length(), 0.2, 1e-3);
    EXPECT_FALSE(silent->holdsWav()) << "nothing is mixed without a device";
    auto failed = remade("failed");
    failed->supply({});
    EXPECT_EQ(failed->length(), 0);
    EXPECT_TRUE(failed->wav().empty());
    // Reset after the first wav() call, so that only the repeated request is counted.
    made = 0;
    EXPECT_TRUE(failed->wav().empty());
    EXPECT_EQ(made, 0) << "a clip whose making failed is not made again";
    Audio::shutdown();
    // Leaves the device open again, as SetUp did, for TearDown to close.
    ASSERT_TRUE(Audio::init(false));
}

TEST_F(AudioTest, MuteSilencesWhatTheSourcePlays) {
    auto clip = AudioClip::fromSamples(tone(0.05, 44100, 0.8f), 44100);
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    src->loop = true;
    // Muted before anything plays, so both the looping clip and the one-shot have to come out
    // silent.
    src->setMute(true);
    src->play();
    src->playOneShot(clip);
    mixFor(4096);  // let anything queued before the mute drain
    Audio::resetOutputPeak();
    mixFor(8192);
    EXPECT_EQ(Audio::outputPeak(), 0.f);
    EXPECT_TRUE(src->isPlaying());
    src->setMute(false);
    // The one-shot lasts 2205 frames and has long run out by now, so what is heard again is the
    // loop, which went on while muted.
    EXPECT_TRUE(waitFor([] { return Audio::outputPeak() > 0.3f; }));
}

TEST_F(AudioTest, DestroyingTheSourceStopsIt) {
    auto clip = AudioClip::fromSamples(tone(0.05, 44100, 0.8f), 44100);
    Node* n = Node::create("music");
    auto* src = n->addComponent<AudioSource>();
    src->clip = clip;
    // Looping matters here: a clip played once would fall silent by itself before the check and
    // prove nothing.
    src->loop = true;
    src->play();
    n->destroy();
    // No frame runs in this test, so the destroyed node is cleared by hand.
    scene.flushDestroyed();
    mixFor(4096);
    Audio::resetOutputPeak();
    mixFor(8192);
    EXPECT_EQ(Audio::outputPeak(), 0.f);
}

TEST(AudioSilentTest, HeadlessAcceptsAndCountsPlays) {
    // This test does not use the fixture, so it closes whatever device may be open before asking
    // for the silent mode.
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
    // The one-shot and the play() both count, though nothing can be heard.
    EXPECT_EQ(src->playCount(), 2);
    EXPECT_TRUE(src->isPlaying());
    // 31 frames of 1/60 s make about 0.517 s against a clip of 0.5 s; 30 would land right on its
    // end.
    for (int i = 0; i < 31; ++i) Time::beginFrame();  // just past the clip's length
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->play();
    // Two seconds, four times the clip's length, which only a looping source outlasts.
    for (int i = 0; i < 120; ++i) Time::beginFrame();
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
