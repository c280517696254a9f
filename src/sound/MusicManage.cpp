/*
 * Starts the source's own clip at scene start, unless switched off, clipless or already playing.
 */
#include "sound/MusicManage.h"

#include "engine/audio/AudioSource.h"

namespace duolink {

void MusicManage::start() {
    DisplayObject::start();
    engine::AudioSource* source = audioSource();
    if (playOnStart && source && source->clip && !source->isPlaying()) source->play();
}

}  // namespace duolink
