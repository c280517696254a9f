/*
 * Keeps the table of sound requests that wait or are delayed and services it on frame events.
 * CheckSoundById adds an entry and starts the frame listener; updateTime ages the entries and
 * removes the listener once the table is empty. A delayed entry that falls due goes to
 * SoundManage::PlaySound, which may register it again for its wait.
 */
#include "sound/SoundBase.h"

#include <algorithm>

#include "core/events/Event.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/base/Time.h"
#include "sound/SoundManage.h"

namespace duolink {

using Corvane::Core::Events::Event;

engine::AudioSource* SoundBase::audioSource() const {
    return node() ? node()->getComponent<engine::AudioSource>() : nullptr;
}

bool SoundBase::hasPending(std::int32_t SoundId) const {
    return std::any_of(WaitHash.begin(), WaitHash.end(), [&](const SoundUO& e) { return e.id == SoundId; });
}

bool SoundBase::CheckSoundById(std::int32_t SoundId, float vol, float WaitTime, float DelayTime) {
    if (hasPending(SoundId)) return false;
    SoundUO e;
    e.id = SoundId;
    e.vol = vol;
    e.waitTime = WaitTime;
    e.delayTime = DelayTime;
    e.lastTime = engine::Time::time();
    WaitHash.push_back(e);
    if (!isFrameRunning()) addEventListener(Event::ENTER_FRAME, updateHandler());
    // A delayed request must not sound yet; one with only a wait sounds now, and its entry blocks
    // the id meanwhile.
    return !(DelayTime > 0);
}

void SoundBase::stopServicing() {
    if (isFrameRunning()) removeEventListener(Event::ENTER_FRAME, updateHandler());
}

void SoundBase::updateTime() {
    if (WaitHash.empty()) {
        stopServicing();
        return;
    }
    const double now = engine::Time::time();
    for (auto it = WaitHash.begin(); it != WaitHash.end(); ++it) {
        // An unstamped entry starts counting from this frame.
        if (it->lastTime == 0) {
            it->lastTime = now;
            continue;
        }
        const double elapsed = now - it->lastTime;
        if (it->delayTime > 0) {
            if (it->delayTime > elapsed) continue;
            // Copied and erased before playing: left in place, the entry would make PlaySound's
            // pending check refuse the follow-up wait, and the iterator is invalid after the
            // erase.
            const SoundUO due = *it;
            WaitHash.erase(it);
            // The delayed sound plays now at full volume; its wait, if any,
            // becomes a fresh entry.
            if (auto* player = dynamic_cast<SoundManage*>(this))
                player->PlaySound(due.id, 1, due.waitTime, 0);
            return;
        }
        if (it->waitTime < elapsed) {
            WaitHash.erase(it);
            // The walk ends here because the erase invalidated the iterator; other entries that
            // are due go on later frames.
            return;
        }
    }
}

void SoundBase::StopSound(std::int32_t SoundId) {
    if (!WaitHash.empty()) {
        auto it =
            std::find_if(WaitHash.begin(), WaitHash.end(), [&](const SoundUO& e) { return e.id == SoundId; });
        if (it != WaitHash.end()) WaitHash.erase(it);
        // The remaining entries still need the frame listener.
        if (!WaitHash.empty()) return;
    }
    stopServicing();
}

void SoundBase::Mute() {
    if (auto* a = audioSource()) a->setMute(true);
}

void SoundBase::UnMute() {
    if (auto* a = audioSource()) a->setMute(false);
}

void SoundBase::Pause() {
    if (auto* a = audioSource()) a->stop();
    stopServicing();
    WaitHash.clear();
}

void SoundBase::Resume() {
    if (auto* a = audioSource()) a->play();
}

}  // namespace duolink
