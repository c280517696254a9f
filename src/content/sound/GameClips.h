#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace duolink::content {

// The sound player's fourteen clips, in the order of its clip fields; a clip's
// index is its sound id + 2 (ids -2..11).
struct ClipSet {
    static constexpr int kCount = 14;
    static constexpr int kFirstId = -2;
    static constexpr int kLastId = 11;

    int sampleRate = 44100;
    std::array<std::vector<float>, kCount> clips;

    // Empty for an id outside -2..11.
    const std::vector<float>& bySoundId(int id) const;
    // "Fireworks1Clip", "ButtonClip", ... ; empty for an index out of range.
    static std::string_view fieldName(int index);
};

// Mono float samples (-1..1) for every game sound.
ClipSet makeGameClips(int rate = 44100);
// The same samples for one clip, by its index in ClipSet; empty for an index
// out of range.
std::vector<float> makeGameClip(int index, int rate = 44100);

// The menu and game music: a few cheerful bars that loop seamlessly (the
// tails of the last notes continue at the start).
std::vector<float> makeMusicLoop(int rate = 44100);

}  // namespace duolink::content
