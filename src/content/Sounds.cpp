#include "content/Sounds.h"

#include <future>
#include <string>

#include "content/sound/GameClips.h"
#include "core/display/Stage.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"

namespace duolink::content {

namespace {

constexpr int kRate = 44100;

// The synthesis runs on a worker thread from the first call on; the clips
// are handed out at once and fill in as it goes (effects first). The
// future is kept so the worker is joined before the process tears down.
// A clip lets its WAV image go once the mixer holds its samples, and
// synthesises it again should the device be reopened.
struct Synthesis {
    GameSounds sounds;
    std::future<void> worker;

    Synthesis() {
        for (int i = 0; i < ClipSet::kCount; ++i)
            sounds.effects[static_cast<size_t>(i)] = engine::AudioClip::pending(
                std::string(ClipSet::fieldName(i)),
                [i] { return engine::AudioClip::wavFromSamples(makeGameClip(i, kRate), kRate); });
        sounds.music = engine::AudioClip::pending(
            "Music", [] { return engine::AudioClip::wavFromSamples(makeMusicLoop(kRate), kRate); });
        GameSounds out = sounds;
        worker = std::async(std::launch::async, [out] {
            ClipSet set = makeGameClips(kRate);
            for (int i = 0; i < ClipSet::kCount; ++i)
                out.effects[static_cast<size_t>(i)]->supply(
                    engine::AudioClip::wavFromSamples(set.clips[static_cast<size_t>(i)], set.sampleRate));
            out.music->supply(engine::AudioClip::wavFromSamples(makeMusicLoop(set.sampleRate), set.sampleRate));
        });
    }
};

}  // namespace

const GameSounds& gameSounds() {
    static Synthesis synthesis;
    return synthesis.sounds;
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
        source->stream = true;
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
