#pragma once

#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as a WAV image. Its mixer copy is made on first
// play while a device is open (and again after the device is reopened).
class AudioClip {
public:
    // Mono float samples (-1..1, clamped) at `sampleRate`, stored as 16-bit
    // PCM.
    static std::shared_ptr<AudioClip> fromSamples(const std::vector<float>& mono, int sampleRate,
                                                  std::string name = {});
    // The WAV image fromSamples stores; empty for a rate <= 0.
    static std::vector<std::uint8_t> wavFromSamples(const std::vector<float>& mono, int sampleRate);
    // A RIFF/WAVE buffer (PCM 8/16/24/32-bit or 32-bit float); null with a
    // log line when it is not one.
    static std::shared_ptr<AudioClip> fromWav(std::vector<std::uint8_t> wav, std::string name = {});
    // A clip whose samples are still being made (on a worker thread): it
    // can be handed out and played at once; whatever needs its samples
    // waits for `supply`, and a source started before then begins when
    // they arrive.
    static std::shared_ptr<AudioClip> pending(std::string name);
    // Hands a pending clip its WAV image (or nothing, when making it
    // failed: the clip stays silent). Callable from any thread, once.
    void supply(std::vector<std::uint8_t> wav);
    // The samples are there (always true for clips not made pending).
    bool ready() const;
    // A WAV image converted to a device format (SDL values) as the mixer
    // would load it, so a long clip can be converted off the main thread;
    // empty when it cannot be.
    static std::vector<std::uint8_t> toDeviceFormat(const std::vector<std::uint8_t>& wav, int rate,
                                                    std::uint16_t format, int channels);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds.
    double length() const { return resolved().length_; }
    int sampleRate() const { return resolved().sampleRate_; }
    int channels() const { return resolved().channels_; }
    const std::vector<std::uint8_t>& wav() const { return resolved().wav_; }

private:
    friend class AudioSource;
    AudioClip() = default;
    // The Mix_Chunk for the open device; null when silent or on failure.
    void* chunk();
    // chunk() would not hold the main thread up: the samples are there and
    // a long clip's conversion (started here, on a worker) is done.
    bool startable();
    // Reads a WAV image into the fields; false (with a log line) when it
    // is not one.
    bool assign(std::vector<std::uint8_t> wav);
    // Waits for a pending clip's samples; the clip itself.
    const AudioClip& resolved() const;

    struct Pending {
        std::mutex mutex;
        std::condition_variable arrived;
        bool done = false;
        std::vector<std::uint8_t> wav;
    };

    std::string name_;
    // Only the thread that plays clips resolves them; the maker touches
    // nothing but `pending_`.
    mutable std::shared_ptr<Pending> pending_;
    mutable std::vector<std::uint8_t> wav_;
    mutable double length_ = 0;
    mutable int sampleRate_ = 0;
    mutable int channels_ = 0;
    void* chunk_ = nullptr;
    // A long clip's device-format samples, made on a worker; `pcm_` backs
    // a chunk that points into it.
    std::future<std::vector<std::uint8_t>> converting_;
    unsigned convertingGeneration_ = 0;
    std::vector<std::uint8_t> pcm_;
    unsigned chunkGeneration_ = 0;
    bool loadFailed_ = false;
};

}  // namespace engine
