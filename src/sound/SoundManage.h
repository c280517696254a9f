#pragma once

#include <cstdint>
#include <memory>

#include "core/display/ISoundPlayer.h"
#include "engine/audio/AudioClip.h"
#include "sound/SoundBase.h"

namespace duolink {

// The sound-effect player: one clip per sound id (-2..11, the GameConfig
// constants of the same names).
class SoundManage : public SoundBase, public Corvane::Core::Display::ISoundPlayer {
public:
    // Volume 1 is full; wait blocks the id for that long after it sounds,
    // delay makes it sound that much later. Ids without a clip play nothing.
    void PlaySound(std::int32_t SoundId, float v, float wait, float delay) override;
    // Plays at once when neither wait nor delay is set, else only when the
    // table lets the request through now.
    void Play(const std::shared_ptr<engine::AudioClip>& SoundClip, float v, float wait, std::int32_t SoundId,
              float delay);
    // The clip field of a sound id; null outside -2..11.
    std::shared_ptr<engine::AudioClip> clipFor(std::int32_t SoundId) const;

    std::shared_ptr<engine::AudioClip> Fireworks1Clip;
    std::shared_ptr<engine::AudioClip> Fireworks2Clip;
    std::shared_ptr<engine::AudioClip> Fireworks3Clip;
    std::shared_ptr<engine::AudioClip> ButtonClip;
    std::shared_ptr<engine::AudioClip> NewhighSclip;
    std::shared_ptr<engine::AudioClip> ClickClip;
    std::shared_ptr<engine::AudioClip> DismissClip;
    std::shared_ptr<engine::AudioClip> BombClip;
    std::shared_ptr<engine::AudioClip> HintClip;
    std::shared_ptr<engine::AudioClip> RifrushClip;
    std::shared_ptr<engine::AudioClip> ErrorClip;
    std::shared_ptr<engine::AudioClip> HurryClip;
    std::shared_ptr<engine::AudioClip> LevelClearClip;
    std::shared_ptr<engine::AudioClip> GameOverClip;
};

}  // namespace duolink
