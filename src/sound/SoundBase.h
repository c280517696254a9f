#pragma once

#include <cstdint>
#include <vector>

#include "core/display/DisplayObject.h"
#include "sound/SoundUO.h"

namespace engine {
class AudioSource;
}

namespace duolink {

// A player on a node with one audio source. Requests that must wait or be
// delayed stay in `WaitHash`, serviced one entry per frame event while it
// holds any.
class SoundBase : public Corvane::Core::Display::DisplayObject {
public:
    // Registers a request; true when it may sound now. A request for an id
    // that is still pending is dropped.
    bool CheckSoundById(std::int32_t SoundId, float vol, float WaitTime, float DelayTime);
    // Frame-event handler: lets at most one due entry leave the table.
    void updateTime();
    // Drops the first pending request of that id; a clip already sounding
    // goes on.
    void StopSound(std::int32_t SoundId);
    void Mute();
    void UnMute();
    // Stops the output and the servicing, and forgets every request.
    void Pause();
    // Plays the source's own clip again.
    void Resume();
    // Nothing in the base.
    void PlaySound(std::int32_t, float, float, float) {}

    bool hasPending(std::int32_t SoundId) const;
    // The node's audio source; null when it has none.
    engine::AudioSource* audioSource() const;

    // In registration order; the walk of `updateTime` follows it. Kept from
    // creation on, so a request made before the first frame is not lost.
    std::vector<SoundUO> WaitHash;

private:
    Corvane::Core::Events::EventHandlerFunction updateHandler() { return {this, &SoundBase::updateTime}; }
    void stopServicing();
};

}  // namespace duolink
