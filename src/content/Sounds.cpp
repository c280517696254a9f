#include "content/Sounds.h"

#include <string>

#include "content/sound/GameClips.h"
#include "core/display/Stage.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"

namespace duolink::content {

const GameSounds& gameSounds() {
    static const GameSounds sounds = [] {
        GameSounds s;
        ClipSet set = makeGameClips();
        for (int i = 0; i < ClipSet::kCount; ++i)
            s.effects[static_cast<size_t>(i)] = engine::AudioClip::fromSamples(
                set.clips[static_cast<size_t>(i)], set.sampleRate, std::string(ClipSet::fieldName(i)));
        s.music = engine::AudioClip::fromSamples(makeMusicLoop(set.sampleRate), set.sampleRate, "Music");
        return s;
    }();
    return sounds;
}

engine::Template soundPlayerTemplate() {
    return engine::Template("Sound", [](engine::Node* parent) {
        const GameSounds& s = gameSounds();
        engine::Node* n = engine::Node::create("Sound", parent);
        n->addComponent<engine::AudioSource>();
        auto* player = n->addComponent<SoundManage>();
        // In the order of the clip fields, which is sound id order.
        std::shared_ptr<engine::AudioClip>* fields[] = {
            &player->Fireworks1Clip, &player->Fireworks2Clip, &player->Fireworks3Clip, &player->ButtonClip,
            &player->NewhighSclip,   &player->ClickClip,      &player->DismissClip,    &player->BombClip,
            &player->HintClip,       &player->RifrushClip,    &player->ErrorClip,      &player->HurryClip,
            &player->LevelClearClip, &player->GameOverClip};
        static_assert(std::size(fields) == ClipSet::kCount);
        for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = s.effects[i];
        return n;
    });
}

engine::Template musicPlayerTemplate() {
    return engine::Template("Music", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("Music", parent);
        auto* source = n->addComponent<engine::AudioSource>();
        source->clip = gameSounds().music;
        source->loop = true;
        n->addComponent<MusicManage>();
        return n;
    });
}

void attachSoundPlayers(Corvane::Core::Display::Stage& stage) {
    engine::Node* at = stage.node();
    if (engine::Node* n = soundPlayerTemplate().instantiate(at)) stage.Sound = n->getComponent<SoundManage>();
    if (engine::Node* n = musicPlayerTemplate().instantiate(at)) stage.Music = n->getComponent<MusicManage>();
}

}  // namespace duolink::content
