#pragma once

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class Stage;
}

namespace duolink::content {

// The synthesized clips, shared: the fourteen sound effects by sound id + 2,
// and the music loop. The first call starts making them on a worker thread
// and returns at once (see AudioClip::pending).
struct GameSounds {
    std::array<std::shared_ptr<engine::AudioClip>, 14> effects;
    std::shared_ptr<engine::AudioClip> music;
};
const GameSounds& gameSounds();

// A node "Sound" with an audio source and a SoundManage holding every clip.
engine::Template soundPlayerTemplate();
// A node "Music" with a looping audio source streaming the music clip and a
// MusicManage, which starts it when the scene starts.
engine::Template musicPlayerTemplate();

// Builds both players under the stage's node and hands them to the stage.
void attachSoundPlayers(Corvane::Core::Display::Stage& stage);

}  // namespace duolink::content
