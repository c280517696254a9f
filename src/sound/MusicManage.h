#pragma once

#include "sound/SoundBase.h"

namespace duolink {

// The music player: its audio source's own looping clip, started when the
// scene starts (unless the template turns `playOnStart` off).
class MusicManage : public SoundBase {
public:
    void start() override;

    bool playOnStart = true;
};

}  // namespace duolink
