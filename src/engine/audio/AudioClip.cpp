#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Longer clips are converted on a worker before they start: the music's
// conversion would otherwise stall a frame by tens of milliseconds, while
// an effect's costs less than starting a thread.
constexpr double kConvertAheadSeconds = 1.0;

}  // namespace

std::vector<std::uint8_t> AudioClip::wavFromSamples(const std::vector<float>& mono, int sampleRate) {
    if (sampleRate <= 0) return {};
    auto dataBytes = static_cast<std::uint32_t>(mono.size() * 2);
    // Sized up front and written through a cursor (appending to a reserved
    // vector trips a GCC 12 overflow false positive in Release builds).
    std::vector<std::uint8_t> wav(44 + static_cast<size_t>(dataBytes));
    std::uint8_t* at = wav.data();
    auto tag = [&at](const char* t) {
        std::memcpy(at, t, 4);
        at += 4;
    };
    auto u32 = [&at](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto u16 = [&at](std::uint16_t v) {
        *at++ = static_cast<std::uint8_t>(v);
        *at++ = static_cast<std::uint8_t>(v >> 8);
    };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : mono) {
        float c = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.f))));
    }
    return wav;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(const std::vector<float>& mono, int sampleRate,
                                                  std::string name) {
    if (sampleRate <= 0) {
        Log::warn("audio: clip \"", name, "\" has no sample rate");
        return nullptr;
    }
    return fromWav(wavFromSamples(mono, sampleRate), std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::vector<std::uint8_t> wav, std::string name) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    if (!clip->assign(std::move(wav))) return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::pending(std::string name) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->pending_ = std::make_shared<Pending>();
    return clip;
}

void AudioClip::supply(std::vector<std::uint8_t> wav) {
    std::shared_ptr<Pending> p = pending_;
    if (!p) return;
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        if (p->done) return;
        p->wav = std::move(wav);
        p->done = true;
    }
    p->arrived.notify_all();
}

bool AudioClip::ready() const {
    if (!pending_) return true;
    std::lock_guard<std::mutex> lock(pending_->mutex);
    return pending_->done;
}

const AudioClip& AudioClip::resolved() const {
    if (!pending_) return *this;
    std::vector<std::uint8_t> wav;
    {
        std::unique_lock<std::mutex> lock(pending_->mutex);
        pending_->arrived.wait(lock, [this] { return pending_->done; });
        wav = std::move(pending_->wav);
    }
    pending_.reset();
    if (!wav.empty()) const_cast<AudioClip*>(this)->assign(std::move(wav));
    return *this;
}

bool AudioClip::assign(std::vector<std::uint8_t> wav) {
    const std::string& name = name_;
    const std::uint8_t* p = wav.data();
    size_t n = wav.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        Log::warn("audio: clip \"", name, "\" is not a WAV buffer");
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0, dataBytes = 0;
    bool haveFmt = false, haveData = false;
    for (size_t pos = 12; pos + 8 <= n;) {
        std::uint32_t size = le32(p + pos + 4);
        const std::uint8_t* body = p + pos + 8;
        size_t avail = n - pos - 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            format = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
            haveFmt = true;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            dataBytes = static_cast<std::uint32_t>(std::min<size_t>(size, avail));
            haveData = true;
        }
        if (size > avail) break;
        pos += 8 + size + (size & 1);
    }
    bool formatOk = (format == 1 || format == 3 || format == 0xFFFE) &&
                    (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!haveFmt || !haveData || !formatOk || channels < 1 || channels > 8 || rate == 0) {
        Log::warn("audio: clip \"", name, "\" has an unsupported WAV format");
        return false;
    }
    wav_ = std::move(wav);
    sampleRate_ = static_cast<int>(rate);
    channels_ = channels;
    length_ = static_cast<double>(dataBytes) / (channels * (bits / 8)) / rate;
    return true;
}

std::vector<std::uint8_t> AudioClip::toDeviceFormat(const std::vector<std::uint8_t>& wav, int rate,
                                                    std::uint16_t format, int channels) {
    // The same steps as the mixer's own WAV loading, so the bytes played
    // are the ones it would have made.
    SDL_AudioSpec source{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &source, &buf, &len))
        return {};
    std::vector<std::uint8_t> out;
    if (source.format == format && source.channels == channels && source.freq == rate) {
        out.assign(buf, buf + len);
        SDL_FreeWAV(buf);
        return out;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, format, static_cast<Uint8>(channels),
                          rate) < 0) {
        SDL_FreeWAV(buf);
        return {};
    }
    int sampleSize = (SDL_AUDIO_BITSIZE(source.format) / 8) * source.channels;
    cvt.len = static_cast<int>(len) & ~(sampleSize - 1);
    out.assign(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult), 0);
    std::memcpy(out.data(), buf, static_cast<size_t>(cvt.len));
    SDL_FreeWAV(buf);
    cvt.buf = out.data();
    if (SDL_ConvertAudio(&cvt) < 0) return {};
    out.resize(static_cast<size_t>(cvt.len_cvt));
    out.shrink_to_fit();
    return out;
}

AudioClip::~AudioClip() {
    // The worker reads wav_.
    if (converting_.valid()) converting_.wait();
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

bool AudioClip::startable() {
    if (!Audio::isOpen()) return true;
    if (!ready()) return false;
    resolved();
    if (wav_.empty() || length_ < kConvertAheadSeconds) return true;
    if (chunk_ && chunkGeneration_ == Audio::generation()) return true;
    if (!converting_.valid()) {
        if (loadFailed_ && chunkGeneration_ == Audio::generation()) return true;
        convertingGeneration_ = Audio::generation();
        converting_ = std::async(std::launch::async,
                                 [wav = &wav_, rate = Audio::sampleRate(), format = Audio::sampleFormat(),
                                  channels = Audio::outputChannels()] {
                                     return toDeviceFormat(*wav, rate, format, channels);
                                 });
    }
    return converting_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void* AudioClip::chunk() {
    if (!Audio::isOpen()) return nullptr;
    resolved();
    if (wav_.empty()) return nullptr;
    if (chunk_ && chunkGeneration_ == Audio::generation()) return chunk_;
    if (chunk_) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
        chunk_ = nullptr;
    } else if (loadFailed_ && chunkGeneration_ == Audio::generation()) {
        return nullptr;
    }
    chunkGeneration_ = Audio::generation();
    if (converting_.valid()) {
        std::vector<std::uint8_t> pcm = converting_.get();
        if (convertingGeneration_ == chunkGeneration_ && !pcm.empty()) {
            pcm_ = std::move(pcm);
            chunk_ = Mix_QuickLoad_RAW(pcm_.data(), static_cast<Uint32>(pcm_.size()));
            loadFailed_ = chunk_ == nullptr;
            if (chunk_) return chunk_;
        }
    }
    pcm_.clear();
    pcm_.shrink_to_fit();
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
    loadFailed_ = chunk_ == nullptr;
    if (loadFailed_) Log::warn("audio: clip \"", name_, "\" cannot be loaded: ", Mix_GetError());
    return chunk_;
}

}  // namespace engine
