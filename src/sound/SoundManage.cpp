/*
 * Turns sound ids into clips and plays them on the node's audio source. PlaySound checks the id
 * and finds the clip; Play either sounds it at once or, given a wait or delay, lets the base's
 * CheckSoundById decide.
 */
#include "sound/SoundManage.h"

#include "data/GameConfig.h"
#include "engine/audio/AudioSource.h"

namespace duolink {

std::shared_ptr<engine::AudioClip> SoundManage::clipFor(std::int32_t SoundId) const {
    switch (SoundId) {
        case GameConfig::Fireworks1Clip:
            return Fireworks1Clip;
        case GameConfig::Fireworks2Clip:
            return Fireworks2Clip;
        case GameConfig::Fireworks3Clip:
            return Fireworks3Clip;
        case GameConfig::ButtonClip:
            return ButtonClip;
        case GameConfig::NewhighSclip:
            return NewhighSclip;
        case GameConfig::ClickClip:
            return ClickClip;
        case GameConfig::DismissClip:
            return DismissClip;
        case GameConfig::BombClip:
            return BombClip;
        case GameConfig::HintClip:
            return HintClip;
        case GameConfig::RifrushClip:
            return RifrushClip;
        case GameConfig::ErrorClip:
            return ErrorClip;
        case GameConfig::HurryClip:
            return HurryClip;
        case GameConfig::LevelClearClip:
            return LevelClearClip;
        case GameConfig::GameOverClip:
            return GameOverClip;
        default:
            return nullptr;
    }
}

void SoundManage::PlaySound(std::int32_t SoundId, float v, float wait, float delay) {
    // The ends of the id range are these two constants, so an id added outside them is dropped
    // here even if clipFor has a case for it.
    if (SoundId < GameConfig::Fireworks1Clip || SoundId > GameConfig::GameOverClip) return;
    Play(clipFor(SoundId), v, wait, SoundId, delay);
}

void SoundManage::Play(const std::shared_ptr<engine::AudioClip>& SoundClip, float v, float wait,
                       std::int32_t SoundId, float delay) {
    engine::AudioSource* source = audioSource();
    // Zero, negative and NaN times all count as none, and such a request never enters WaitHash.
    if (!(wait > 0) && !(delay > 0)) {
        if (source) source->playOneShot(SoundClip, v);
        return;
    }
    // The check stands first so that the request is registered even when the node has no audio
    // source.
    if (CheckSoundById(SoundId, v, wait, delay) && source) source->playOneShot(SoundClip, v);
}

}  // namespace duolink
