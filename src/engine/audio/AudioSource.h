#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays clips from its node: its own `clip` (once or looping) and any
// number of overlapping one-shots. Disabling or destroying the source
// stops what it plays.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    // Plays `clip` on the mixer's one music stream, read from its WAV image
    // as it plays rather than held converted: for long music. A source
    // streaming stops the one that streamed before.
    bool stream = false;

    // Plays `clip` from the start (restarting it if it plays).
    void play();
    // Stops `clip` and the one-shots.
    void stop();
    // Plays `c` once at `volumeScale` times the source volume, over
    // whatever already plays.
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    // `clip` is playing (a muted source still plays, silently).
    bool isPlaying() const;

    bool mute() const { return mute_; }
    void setMute(bool on);
    float volume() const { return volume_; }
    void setVolume(float v);

    // Plays accepted since creation (play and one-shots), audible or not.
    int playCount() const { return plays_; }
    // Those of them accepted while the source was not muted.
    int audiblePlayCount() const { return audiblePlays_; }

    void update() override;
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    struct Voice {
        int channel;
        float scale;
    };
    float channelVolume(float scale) const { return mute_ ? 0.f : volume_ * scale; }
    void refreshVolumes();
    // Starts `clip` on the open device.
    void startOnDevice();

    unsigned id_;
    int channel_ = -1;
    std::vector<Voice> oneShots_;
    bool mute_ = false;
    float volume_ = 1;
    int plays_ = 0;
    int audiblePlays_ = 0;
    // The silent path's idea of the clip's end (real seconds); < 0: none.
    double silentEnd_ = -1;
    bool silentLoop_ = false;
    // play() came while the clip's samples were still being made.
    bool waiting_ = false;
};

}  // namespace engine
