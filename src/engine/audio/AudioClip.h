#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as a WAV image. Its mixer copy is made on first
// play while a device is open (and again after the device is reopened); a
// streamed clip is read from the image as it plays instead.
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
    // they arrive. With `remake` (which makes the same WAV image again, on
    // the playing thread) the clip lets its image go while nothing needs it:
    // once its mixer copy exists, or at once while no device is open.
    static std::shared_ptr<AudioClip> pending(std::string name,
                                              std::function<std::vector<std::uint8_t>()> remake = {});
    // Hands a pending clip its WAV image (or nothing, when making it
    // failed: the clip stays silent). Callable from any thread, once; the
    // playing thread reads the clip only through resolved() after it.
    void supply(std::vector<std::uint8_t> wav);
    // The samples are there (always true for clips not made pending).
    bool ready() const;
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds.
    double length() const { return resolved().length_; }
    int sampleRate() const { return resolved().sampleRate_; }
    int channels() const { return resolved().channels_; }
    // The WAV image (made again if it was let go).
    const std::vector<std::uint8_t>& wav() const;
    // The image is in memory now.
    bool holdsWav() const { return !resolved().wav_.empty(); }

private:
    friend class AudioSource;
    AudioClip() = default;
    // The Mix_Chunk for the open device; null when silent or on failure.
    void* chunk();
    // The Mix_Music streaming the WAV image for the open device; null when
    // silent or on failure. The image stays while it exists.
    void* music();
    // Reads a WAV image into the fields; false (with a log line) when it
    // is not one.
    bool assign(std::vector<std::uint8_t> wav);
    // Waits for a pending clip's samples; the clip itself.
    const AudioClip& resolved() const;
    // The image back in memory, when it was let go; false when it cannot
    // be had.
    bool holdImage() const;
    // Lets the image go when it can be made again and nothing reads it.
    void releaseImage() const;

    struct Pending {
        std::mutex mutex;
        std::condition_variable arrived;
        bool done = false;
        std::vector<std::uint8_t> wav;
        // The maker read the image into the clip already.
        bool assigned = false;
    };

    std::string name_;
    // Only the thread that plays clips resolves them; the maker touches
    // nothing but `pending_`.
    mutable std::shared_ptr<Pending> pending_;
    mutable std::vector<std::uint8_t> wav_;
    mutable double length_ = 0;
    mutable int sampleRate_ = 0;
    mutable int channels_ = 0;
    // Cleared when making the image failed, so it is not tried again.
    mutable std::function<std::vector<std::uint8_t>()> remake_;
    void* chunk_ = nullptr;
    unsigned chunkGeneration_ = 0;
    bool loadFailed_ = false;
    void* music_ = nullptr;
    unsigned musicGeneration_ = 0;
    bool musicFailed_ = false;
};

}  // namespace engine
