#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Display {

// A "clip" of ready-made children, one per frame, of which exactly one is
// shown. A child that is itself a movie clip plays from its beginning when
// its frame is shown.
class MovieClips : public DisplayObjectContainer {
public:
    // With `add`, one instance of every template, hidden, labelled with the
    // template's name.
    void Init(bool add);
    // Maps the name to the frame, replacing an earlier mapping of it.
    void setFrameName(int frame, const std::string& name);
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    // Present for callers that treat both clip kinds alike; frames change
    // only through gotoAndStop.
    void play() {}
    void stop() {}
    void prevFrame() {}
    void nextFrame() {}
    void gotoAndPlay(int) {}
    void gotoAndPlay(const std::string&) {}

    int currentFrame() const { return _movie_currentFrame; }
    int totalFrames() const { return _movie_totalframes; }
    DisplayObject* currentClip() const { return _currentClip.get(); }

    void Dispose() override;

    std::vector<engine::Template> movieClips_link;
    std::vector<engine::Ref<DisplayObject>> moviesArr;
    engine::Ref<DisplayObject> _currentClip;
    std::map<std::string, int> _frameNameHas;
    int _movie_currentFrame = -1;
    int _movie_totalframes = 10;
};

}  // namespace Corvane::Core::Display
