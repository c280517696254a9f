/*
 * Plays one main sound and any number of overlapping one-shots for a source, using its id as owner
 * of the mixer channels. play() starts at once, waits for a pending clip that update() starts
 * later, or, without a device, tracks the expected end on the clock. isPlaying() answers from
 * whichever of these applies.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/base/Time.h"

namespace engine {
namespace {
unsigned g_nextId = 1;
}

AudioSource::AudioSource() : id_(g_nextId++) {}

AudioSource::~AudioSource() { stop(); }

void AudioSource::play() {
    if (!clip) {
        Log::debug("audio: play without a clip on \"", node() ? node()->name() : std::string(), "\"");
        return;
    }
    // Counted before the device is looked at, so silent and waiting plays count too.
    ++plays_;
    if (!mute_) ++audiblePlays_;
    // Replaying cuts off the main sound only; one-shots run on.
    Audio::halt(channel_, id_);
    channel_ = -1;
    waiting_ = false;
    if (Audio::isOpen() && !clip->ready()) {
        // Starts in the first frame after the samples arrive instead of
        // holding this frame up.
        waiting_ = true;
        return;
    }
    if (Audio::isOpen()) {
        startOnDevice();
        silentEnd_ = -1;
    } else {
        // A silent loop never ends, so it needs no length (and does not
        // wait for samples still being made).
        silentLoop_ = loop;
        silentEnd_ = Time::realtimeSinceStartup() + (loop ? 0 : clip->length());
    }
}

void AudioSource::startOnDevice() {
    channel_ = stream ? Audio::playMusic(clip->music(), loop, channelVolume(1), id_)
                      : Audio::playChunk(clip->chunk(), loop ? -1 : 0, channelVolume(1), id_);
}

void AudioSource::update() {
    if (waiting_) Time::wakeWithin(0);
    if (!waiting_ || !clip || !clip->ready()) return;
    // Cleared even if the device has closed meanwhile, in which case the sound is not started.
    waiting_ = false;
    if (Audio::isOpen()) startOnDevice();
}

void AudioSource::stop() {
    waiting_ = false;
    Audio::halt(channel_, id_);
    channel_ = -1;
    for (auto& v : oneShots_) Audio::halt(v.channel, id_);
    oneShots_.clear();
    silentEnd_ = -1;
    silentLoop_ = false;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) return;
    ++plays_;
    if (!mute_) ++audiblePlays_;
    if (!Audio::isOpen()) return;
    // Finished voices go before a new one starts: it may get the same channel number under the
    // same id, and an old entry would then match again and apply its own scale.
    std::erase_if(oneShots_, [this](const Voice& v) { return !Audio::playing(v.channel, id_); });
    // Unlike play(), this waits for a pending clip's samples.
    int ch = Audio::playChunk(c->chunk(), 0, channelVolume(volumeScale), id_);
    if (ch >= 0) oneShots_.push_back({ch, volumeScale});
}

bool AudioSource::isPlaying() const {
    if (Audio::isOpen()) return waiting_ || Audio::playing(channel_, id_);
    // A negative end means stopped. A 2-second clip started at 10 counts as playing until 12.
    return silentEnd_ >= 0 && (silentLoop_ || Time::realtimeSinceStartup() < silentEnd_);
}

void AudioSource::setMute(bool on) {
    if (mute_ == on) return;
    mute_ = on;
    refreshVolumes();
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    refreshVolumes();
}

// Ended voices need no filtering here, since Audio::setVolume ignores channels no longer playing
// for this id.
void AudioSource::refreshVolumes() {
    Audio::setVolume(channel_, id_, channelVolume(1));
    for (auto& v : oneShots_) Audio::setVolume(v.channel, id_, channelVolume(v.scale));
}

}  // namespace engine
