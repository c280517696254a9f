/*
 * Plays frame animations, either by sliding a texture over a sheet of cells or by counting frames
 * for scripts and listeners. One of the init methods sets the clip up, then startMovie subscribes
 * step to ENTER_FRAME on a child runner. step waits out the delay and the frame time and passes
 * the next number to setCurrentFrame, which tells listeners and scripts, moves the sheet and may
 * stop play. Frames count from 1; 0 means none has been shown yet. Listeners and scripts may
 * dispose the clip, so code that goes on after them checks for that first.
 */
#include "core/display/MovieClip.h"

#include <algorithm>

#include "core/display/Stage.h"
#include "core/utils/ReflectionHolder.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/base/Time.h"

namespace Corvane::Core::Display {

using Events::Event;

namespace {
const std::string kFrameing = "frameing";
const std::string kFrameError = "Error===frame>totalFrames";
}  // namespace

void MovieClip::makeFrameRunner() {
    Stage* s = stage();
    // Without a stage no runner is made, and driver() falls back to the clip itself.
    if (!s || frameRunObject) return;
    engine::Node* n = s->GetObject();
    if (!n) n = engine::Node::create("frameRun");
    auto* runner = n->getComponent<DisplayObject>();
    if (!runner) runner = n->addComponent<DisplayObject>();
    runner->framerate(framerate());
    runner->framespeed(1.0f / static_cast<float>(framerate()));
    frameRunObject = runner;
    addChild(runner, true);
}

void MovieClip::readTable(const engine::Table& para, bool sheetKeys) {
    if (auto v = para.find("speed")) _movie_speed = static_cast<float>(v->number(_movie_speed));
    if (auto v = para.find("delay")) {
        _movie_delay = static_cast<float>(v->number());
        // A delayed clip is hidden here, and step sets alpha back to 1 once the delay is over.
        if (_movie_delay != 0) alpha(0);
    }
    if (sheetKeys)
        if (auto v = para.find("reverse")) _movie_isreverse = v->boolean();
    if (auto v = para.find("_moviecompletedata")) _moviecompletedata = *v;
    if (auto v = para.find("_moviebegindata")) _moviebegindata = *v;
    if (auto v = para.find("movie_handle_target")) _movie_handle_target = v->object();
    if (sheetKeys)
        if (auto v = para.find("movie_frameing_event")) _movie_frameing_event = v->boolean();
}

void MovieClip::init(int trow, int tcol, bool dSelf, bool loop, const engine::Table& para) {
    makeFrameRunner();
    // A sheet with no cells would divide by zero below.
    _movie_totalrow = std::max(trow, 1);
    _movie_totalcol = std::max(tcol, 1);
    _movie_hadmovie = true;
    _movie_animloop = loop;
    _movie_destroyself = dSelf;
    // A sheet of 2 rows and 4 columns has 8 frames, each a quarter of the texture wide and half of
    // it high.
    _movie_totalframes = _movie_totalrow * _movie_totalcol;
    _movie_percentcol = 1.0f / static_cast<float>(_movie_totalcol);
    _movie_percentrow = 1.0f / static_cast<float>(_movie_totalrow);
    readTable(para, true);
    // Depends on readTable having set the direction. Forward play starts at 0 because step
    // advances before it shows, so frame 1 comes first.
    _movie_currentFrame = _movie_isreverse ? _movie_totalframes : 0;
    if (auto r = sheetRenderer()) r->material().textureScale = {_movie_percentcol, _movie_percentrow};
    if (para.get("start").boolean()) startMovie();
}

void MovieClip::init(int totalframe, bool dSelf, bool loop, const engine::Table& para) {
    makeFrameRunner();
    _movie_hadmovie = false;
    _movie_animloop = loop;
    _movie_destroyself = dSelf;
    _movie_totalframes = totalframe;
    // The clash is only traced. step calls end just for clips that do not loop, so with both set
    // the loop wins and the clip is not disposed.
    if (dSelf && loop)
        Stage::Trace(
            "error===para loop first the dSelf if loop==true dSelf must set false or if dSelf==true loop "
            "must "
            "set false",
            true);
    readTable(para, false);
    _movie_currentFrame = _movie_isreverse ? _movie_totalframes : 0;
    if (para.get("start").boolean()) startMovie();
}

void MovieClip::addScriptAtFrame(const std::string& callHandleName) {
    if (!frameScript) frameScript = std::make_unique<Utils::DynamicObject>();
    // Kept beside the numbered scripts under a text key; setCurrentFrame calls it at each frame,
    // ahead of the script for that frame number.
    frameScript->set(kFrameing, callHandleName);
}

void MovieClip::addScriptAtFrame(int frameNum, const std::string& callHandleName) {
    if (!frameScript) frameScript = std::make_unique<Utils::DynamicObject>();
    frameScript->set(frameNum, callHandleName);
}

void MovieClip::AddFrameNameAtFrame(const std::string& frameName, int frameNum) {
    if (!frameNames) frameNames = std::make_unique<Utils::DynamicObject>();
    frameNames->set(frameName, frameNum);
}

DisplayObject* MovieClip::driver() {
    DisplayObject* r = frameRunObject.get();
    return r ? r : this;
}

bool MovieClip::isPlaying() const {
    const DisplayObject* d = frameRunObject.get();
    if (!d) d = this;
    // There is no playing flag: the clip plays while its step handler is subscribed on the driver.
    // The cast only serves to build a handler equal to the subscribed one.
    Events::EventHandlerFunction h{const_cast<MovieClip*>(this), &MovieClip::step};
    return d->hasListenerEvent(Event::ENTER_FRAME, &h);
}

void MovieClip::startMovie() {
    if (isPlaying()) return;
    driver()->addEventListener(Event::ENTER_FRAME, stepHandler());
}

void MovieClip::stopMovie() { driver()->removeEventListener(Event::ENTER_FRAME, stepHandler()); }

engine::Renderer* MovieClip::sheetRenderer() const {
    return node() ? node()->getComponent<engine::Renderer>() : nullptr;
}

void MovieClip::callScript(const engine::Value& name) {
    if (!name.isText()) return;
    // Scripts are methods called by name on the handle target or, when none is set, on the parent.
    // A failed call is traced and play goes on.
    engine::Object* target = _movie_handle_target.get();
    if (!target) target = parent();
    std::string error;
    if (!Utils::ReflectionHolder::doReflection("", target, "", name.text(), {}, &error))
        Stage::Trace("frame script " + name.text() + ": " + error, true);
}

void MovieClip::setCurrentFrame(int frame, bool sframe) {
    // Set before the event and the scripts run, so they already read the new frame.
    _movie_currentFrame = frame;
    // Every call below may run outside code that disposes this clip.
    engine::Ref<MovieClip> self(this);
    if (_movie_frameing_event) dispatchEvent(MOVIE_FRAMEIING);
    if (!self || deleted()) return;
    if (frameScript) {
        if (frameScript->ContainsKey(kFrameing) >= 0) callScript(frameScript->get(kFrameing));
        if (!self || deleted()) return;
        if (frameScript && frameScript->ContainsKey(frame) >= 0) callScript(frameScript->get(frame));
        if (!self || deleted()) return;
    }
    if (_movie_hadmovie) {
        if (auto r = sheetRenderer()) {
            // Cells run left to right, then row by row. On 2 rows of 4, frame 6 has index 5, which
            // is column 1, row 1, and an offset of 0.25, 0.5.
            int i = frame - 1;
            int column = i % _movie_totalcol, row = i / _movie_totalcol;
            r->material().textureOffset = {static_cast<float>(column) / static_cast<float>(_movie_totalcol),
                                           static_cast<float>(row) / static_cast<float>(_movie_totalrow)};
        }
    }
    if (sframe) stopMovie();
}

void MovieClip::step() {
    if (deleted()) return;
    double now = engine::Time::time();
    if (_movie_delay > 0) {
        // During the delay _movie_nexttime holds the moment the wait began. Both fields go back to
        // 0 afterwards, so the wait happens once and the first frame is due at once.
        if (_movie_nexttime == 0) {
            _movie_nexttime = now;
            return;
        }
        if (now - _movie_nexttime <= _movie_delay) return;
        _movie_nexttime = 0;
        _movie_delay = 0;
        alpha(1);
        engine::Ref<MovieClip> self(this);
        if (_moviebegindata.isNone())
            dispatchEvent(MOVIE_BEGIN);
        else
            dispatchEvent(MOVIE_BEGIN, _moviebegindata);
        if (!self || deleted()) return;
    }
    // end leaves the handler subscribed, so a finished clip still gets here and is held by
    // _movie_end. With a speed of 0.1, a frame shown at 2.00 is followed by the next one after
    // 2.10.
    if (!(now > _movie_nexttime) || _movie_end) return;

    engine::Ref<MovieClip> self(this);
    const int total = _movie_totalframes;
    if (!_movie_isreverse) {
        int next = _movie_currentFrame + 1;
        if (next <= total) {
            setCurrentFrame(next, next == _movie_stopframe);
            if (!self || deleted()) return;
            _movie_nexttime = now + _movie_speed;
            // A clip that does not loop ends as soon as its last frame is shown. A looping one
            // keeps that frame for its full time and wraps to 1 on a later step.
            if (next == total && !_movie_animloop) end();
        } else if (_movie_currentFrame == total) {
            if (_movie_animloop) {
                setCurrentFrame(1, 1 == _movie_stopframe);
                if (!self || deleted()) return;
                _movie_nexttime = now + _movie_speed;
            } else {
                end();
            }
        }
        return;
    }
    int next = _movie_currentFrame - 1;
    if (next >= 1) {
        setCurrentFrame(next, next == _movie_stopframe);
        if (!self || deleted()) return;
        _movie_nexttime = now + _movie_speed;
        if (next == 1 && !_movie_animloop) end();
    } else if (_movie_animloop) {
        setCurrentFrame(total, total == _movie_stopframe);
        if (!self || deleted()) return;
        _movie_nexttime = now + _movie_speed;
    } else {
        end();
    }
}

void MovieClip::end() {
    // Raised before listeners run, so one that restarts the clip from MOVIE_COMPLETED can lower it
    // again and have that last. A clip that destroys itself sends no MOVIE_COMPLETED.
    _movie_end = true;
    if (_movie_destroyself) {
        Dispose();
        return;
    }
    if (_moviecompletedata.isNone())
        dispatchEvent(MOVIE_COMPLETED);
    else
        dispatchEvent(MOVIE_COMPLETED, _moviecompletedata);
}

int MovieClip::labelFrame(const std::string& label) const {
    if (!frameNames || frameNames->ContainsKey(label) < 0) return -1;
    return static_cast<int>(frameNames->get(label).number(-1));
}

void MovieClip::gotoAndStop(int frame) {
    if (frame < 1 || frame > _movie_totalframes) {
        Stage::Trace(kFrameError, true);
        return;
    }
    _movie_end = false;
    // Already on this frame, the clip just stops; its event and scripts do not run a second time.
    if (frame == _movie_currentFrame) {
        stopMovie();
        return;
    }
    setCurrentFrame(frame, true);
}

void MovieClip::gotoAndStop(const std::string& label) {
    int f = labelFrame(label);
    if (f >= 0) gotoAndStop(f);
}

void MovieClip::gotoAndPlay(int frame) {
    // Below 1 there is no cell to show; refused like a frame past the end.
    if (frame > _movie_totalframes || frame < 1) return;
    stopMovie();
    engine::Ref<MovieClip> self(this);
    setCurrentFrame(frame, false);
    if (!self || deleted()) return;
    _movie_end = false;
    startMovie();
}

void MovieClip::gotoAndPlay(const std::string& label) {
    int f = labelFrame(label);
    if (f >= 0) gotoAndPlay(f);
}

void MovieClip::nextFrame() {
    // Wraps at the end: with 8 frames, 8 is followed by 1, and prevFrame goes from 1 to 8.
    gotoAndStop(_movie_currentFrame == _movie_totalframes ? 1 : _movie_currentFrame + 1);
}

void MovieClip::prevFrame() {
    gotoAndStop(_movie_currentFrame == 1 ? _movie_totalframes : _movie_currentFrame - 1);
}

void MovieClip::play() {
    if (_movie_currentFrame + 1 > _movie_totalframes) return;
    _movie_end = false;
    startMovie();
}

void MovieClip::stop() { stopMovie(); }

void MovieClip::playFromBegin() {
    engine::Ref<MovieClip> self(this);
    setCurrentFrame(_movie_isreverse ? _movie_totalframes : 1, false);
    if (!self || deleted()) return;
    _movie_end = false;
    startMovie();
}

void MovieClip::playAndStopAtFrame(int frame) {
    if (frame < 1 || frame > _movie_totalframes) return;
    _movie_isreverse = false;
    // The stop frame stays set after it is reached, so later forward or backward play halts there
    // too until another one is given.
    _movie_stopframe = frame;
    startMovie();
}

void MovieClip::playAndStopAtFrame(int from, int to) {
    _movie_isreverse = false;
    _movie_stopframe = to;
    // One less than the first frame wanted, since step advances before it shows: from 3 to 5
    // stores 2 and then shows 3, 4 and 5.
    _movie_currentFrame = from - 1;
    startMovie();
}

void MovieClip::backAndStopAtFrame(int frame) {
    if (frame < 1 || frame > _movie_totalframes) return;
    _movie_isreverse = true;
    _movie_stopframe = frame;
    startMovie();
}

void MovieClip::backAndStopAtFrame(int from, int to) {
    _movie_isreverse = true;
    _movie_stopframe = to;
    // One past the first frame wanted, since step goes back before it shows: with 8 frames, from 5
    // stores 6 and shows 5 first. The cap keeps the field within the frame count.
    _movie_currentFrame = std::min(from + 1, _movie_totalframes);
    startMovie();
}

void MovieClip::Dispose() {
    if (deleted()) return;
    if (auto r = frameRunObject.get()) {
        // The runner holds a handler that points at this clip, so its events are cleared before
        // anything else is let go. The clip's own are cleared below, as it may have been its own
        // driver.
        r->clearEvents();
        r->Dispose();
    }
    frameRunObject.reset();
    frameScript.reset();
    frameNames.reset();
    _movie_handle_target.reset();
    clearEvents();
    Sprite::Dispose();
}

}  // namespace Corvane::Core::Display
