/*
 * Builds one hidden child per template and shows them one at a time. Init fills moviesArr, where
 * frame n sits at index n - 1, and the label map; gotoAndStop then hides the shown child and
 * reveals the next. Until that first call nothing is visible.
 */
#include "core/display/MovieClips.h"

#include "core/display/MovieClip.h"
#include "core/display/Stage.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

void MovieClips::Init(bool add) {
    _movie_totalframes = static_cast<int>(movieClips_link.size());
    moviesArr.clear();
    _frameNameHas.clear();
    if (!add) return;
    for (size_t i = 0; i < movieClips_link.size(); ++i) {
        const engine::Template& t = movieClips_link[i];
        engine::Node* n = t ? t.instantiate(nullptr) : nullptr;
        DisplayObject* clip = n ? n->getComponent<DisplayObject>() : nullptr;
        if (!clip) {
            // Keeps frame numbers aligned with the templates.
            if (n) n->destroy();
            Stage::Trace("MovieClips: frame template without a display object", true);
            // If the second of three templates fails, slot 1 stays empty and the third still
            // answers to frame 3.
            moviesArr.emplace_back();
            continue;
        }
        addChild(clip, true);
        clip->visible(false);
        moviesArr.emplace_back(clip);
        setFrameName(static_cast<int>(i) + 1, t.name());
    }
}

void MovieClips::setFrameName(int frame, const std::string& name) { _frameNameHas[name] = frame; }

void MovieClips::gotoAndStop(int frame) {
    if (frame < 1 || frame > _movie_totalframes) {
        Stage::Trace("Error===frame>totalFrames", true);
        return;
    }
    // Asking for the current frame again does not restart a nested clip.
    if (frame == _movie_currentFrame) return;
    if (auto shown = _currentClip.get()) {
        if (auto mc = dynamic_cast<MovieClip*>(shown)) mc->stop();
        shown->visible(false);
    }
    _movie_currentFrame = frame;
    auto idx = static_cast<size_t>(frame - 1);
    // The frame total counts templates, so after Init(false) the list can be shorter than a valid
    // frame number; the frame is then recorded with no clip shown.
    _currentClip = idx < moviesArr.size() ? moviesArr[idx].get() : nullptr;
    if (auto next = _currentClip.get()) {
        next->visible(true);
        if (auto mc = dynamic_cast<MovieClip*>(next)) mc->playFromBegin();
    }
}

void MovieClips::gotoAndStop(const std::string& label) {
    auto it = _frameNameHas.find(label);
    // An unknown label is ignored without a trace.
    if (it != _frameNameHas.end()) gotoAndStop(it->second);
}

void MovieClips::Dispose() {
    if (deleted()) return;
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Display
