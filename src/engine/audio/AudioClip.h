#pragma once

#include <cstdint>
#include <memory>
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
    // A RIFF/WAVE buffer (PCM 8/16/24/32-bit or 32-bit float); null with a
    // log line when it is not one.
    static std::shared_ptr<AudioClip> fromWav(std::vector<std::uint8_t> wav, std::string name = {});
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds.
    double length() const { return length_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<std::uint8_t>& wav() const { return wav_; }

private:
    friend class AudioSource;
    AudioClip() = default;
    // The Mix_Chunk for the open device; null when silent or on failure.
    void* chunk();

    std::string name_;
    std::vector<std::uint8_t> wav_;
    double length_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    void* chunk_ = nullptr;
    unsigned chunkGeneration_ = 0;
    bool loadFailed_ = false;
};

}  // namespace engine
