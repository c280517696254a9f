/*
 * Builds, parses and loads WAV images for the mixer. Samples or a finished image go through
 * assign(), which checks the headers and fills in rate, channels and length; a pending clip gets
 * there later, through supply() on the maker's thread and resolved() on the playing one. chunk()
 * and music() then make the mixer's object on demand and remember which device generation it
 * belongs to. The image itself may be dropped and made again through `remake_`, so code that reads
 * it calls holdImage() first.
 */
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

// The top byte is widened to unsigned first, since shifting a promoted int by 24 could run into
// the sign bit.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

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
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame and bits per sample, all for one 16-bit channel.
    u32(static_cast<std::uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : mono) {
        // NaN would pass through the clamp and has no defined rounding, so non-finite samples
        // become silence. Full scale maps to 32767 and -32767.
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

std::shared_ptr<AudioClip> AudioClip::pending(std::string name,
                                              std::function<std::vector<std::uint8_t>()> remake) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->remake_ = std::move(remake);
    clip->pending_ = std::make_shared<Pending>();
    return clip;
}

void AudioClip::supply(std::vector<std::uint8_t> wav) {
    // This copy keeps the mutex and condition alive to the end of the call: once `done` is
    // visible, the playing thread may drop `pending_` before notify_all runs.
    std::shared_ptr<Pending> p = pending_;
    if (!p) return;
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        if (p->done) return;
    }
    // Without a device only the length is read: a clip that can be made
    // again lets its image go here already. The fields are read only once
    // `done` is seen.
    bool assigned = false;
    // The tests before assign() leave `wav` untouched when they fail, so it is handed over below.
    // If assign() itself rejects the image, `wav` has been moved from and an empty one is handed
    // over, which resolved() treats as a failed make.
    if (remake_ && !Audio::isOpen() && !wav.empty() && assign(std::move(wav))) {
        std::vector<std::uint8_t>().swap(wav_);
        assigned = true;
    }
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        if (p->done) return;
        p->wav = std::move(wav);
        p->assigned = assigned;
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
    bool assigned = false;
    {
        std::unique_lock<std::mutex> lock(pending_->mutex);
        // Blocks the playing thread until supply() has run; callers that must not stall check
        // ready() first.
        pending_->arrived.wait(lock, [this] { return pending_->done; });
        wav = std::move(pending_->wav);
        assigned = pending_->assigned;
    }
    // From here on the clip counts as ready, and later calls return at once without locking.
    pending_.reset();
    if (assigned) return *this;
    if (!wav.empty() && const_cast<AudioClip*>(this)->assign(std::move(wav))) {
        // Nothing is mixed without a device: only the length is read.
        if (!Audio::isOpen()) releaseImage();
    } else {
        // Without an image to parse, the failure is final: holdImage() will not try to make one,
        // and the length stays 0.
        remake_ = nullptr;
    }
    return *this;
}

const std::vector<std::uint8_t>& AudioClip::wav() const {
    resolved();
    holdImage();
    return wav_;
}

bool AudioClip::holdImage() const {
    if (!wav_.empty()) return true;
    if (!remake_) return false;
    std::vector<std::uint8_t> wav = remake_();
    // assign() also rewrites the rate, channels and length, which come out the same because
    // `remake_` yields the same image.
    if (wav.empty() || !const_cast<AudioClip*>(this)->assign(std::move(wav))) remake_ = nullptr;
    return !wav_.empty();
}

void AudioClip::releaseImage() const {
    // A clip without `remake_` could not get its image back, and an existing music object still
    // streams from it.
    if (!remake_ || music_) return;
    // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(wav_);
}

// The fields are written only after every check has passed, so a rejected image leaves the clip as
// it was.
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
    // Walks the chunks after the 12-byte header; the condition keeps each tag and size field
    // inside the buffer.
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
            // A data chunk that claims more than the buffer holds counts only the bytes present,
            // so a truncated image still loads with a shorter length.
            dataBytes = static_cast<std::uint32_t>(std::min<size_t>(size, avail));
            haveData = true;
        }
        if (size > avail) break;
        // Chunks are padded to an even size: one of 5 bytes advances by 8 + 5 + 1 = 14.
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
    // Bytes over frame size over rate: 88200 bytes of mono 16-bit at 44100 Hz are 44100 frames, or
    // 1 second.
    length_ = static_cast<double>(dataBytes) / (channels * (bits / 8)) / rate;
    return true;
}

AudioClip::~AudioClip() {
    // Freeing the music halts it first, so the mixer stops reading the
    // image before it goes.
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

// A chunk from an earlier device is freed and loaded again. A failed load is remembered for the
// current generation only, so it is not repeated on every play but is retried after a reopen.
void* AudioClip::chunk() {
    if (!Audio::isOpen()) return nullptr;
    resolved();
    if (chunk_ && chunkGeneration_ == Audio::generation()) return chunk_;
    if (chunk_) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
        chunk_ = nullptr;
    } else if (loadFailed_ && chunkGeneration_ == Audio::generation()) {
        return nullptr;
    }
    // Stamped before the attempt, so that a failure is tied to this device too.
    chunkGeneration_ = Audio::generation();
    if (!holdImage()) {
        loadFailed_ = true;
        return nullptr;
    }
    // The final 1 makes the loader close the SDL stream; the bytes stay owned by `wav_`.
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
    loadFailed_ = chunk_ == nullptr;
    if (loadFailed_) Log::warn("audio: clip \"", name_, "\" cannot be loaded: ", Mix_GetError());
    // The chunk holds the samples in the device's format.
    releaseImage();
    return chunk_;
}

// Follows the same steps as chunk(), but keeps the image afterwards, because the mixer reads
// `wav_` for as long as the music object exists.
void* AudioClip::music() {
    if (!Audio::isOpen()) return nullptr;
    resolved();
    if (music_ && musicGeneration_ == Audio::generation()) return music_;
    if (music_) {
        Mix_FreeMusic(static_cast<Mix_Music*>(music_));
        music_ = nullptr;
    } else if (musicFailed_ && musicGeneration_ == Audio::generation()) {
        return nullptr;
    }
    musicGeneration_ = Audio::generation();
    if (!holdImage()) {
        musicFailed_ = true;
        return nullptr;
    }
    // Converted to the device's format a mixer buffer at a time, as it plays.
    music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
    musicFailed_ = music_ == nullptr;
    if (musicFailed_) Log::warn("audio: clip \"", name_, "\" cannot be streamed: ", Mix_GetError());
    return music_;
}

}  // namespace engine
