#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/display/Sprite.h"
#include "core/utils/DynamicObject.h"
#include "engine/base/Value.h"

namespace engine {
class Renderer;
}

namespace Corvane::Core::Display {

// A frame animation over one sprite sheet of equal cells (or, sheetless,
// a plain frame counter for scripts and events). Frames are 1-based; the
// clip shows a cell by moving its material's texture offset.
class MovieClip : public Sprite {
public:
    static inline const std::string MOVIE_BEGIN = "movie_begin";
    static inline const std::string MOVIE_COMPLETED = "movie_completed";
    static inline const std::string MOVIE_FRAMEIING = "movie_frameing";

    // Grid form. Table keys (all optional): "speed", "delay", "reverse",
    // "_moviecompletedata", "_moviebegindata", "movie_handle_target",
    // "movie_frameing_event", "start".
    void init(int trow, int tcol, bool dSelf, bool loop, const engine::Table& para = {});
    // Sheetless form: frames are only counted, the texture is never touched.
    void init(int totalframe, bool dSelf, bool loop, const engine::Table& para = {});

    // Handler names called on the handler target (else the display parent):
    // on every frame change, or when `frameNum` becomes current.
    void addScriptAtFrame(const std::string& callHandleName);
    void addScriptAtFrame(int frameNum, const std::string& callHandleName);
    void AddFrameNameAtFrame(const std::string& frameName, int frameNum);

    void play();
    void stop();
    void playFromBegin();
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();
    void playAndStopAtFrame(int frame);
    void playAndStopAtFrame(int from, int to);
    void backAndStopAtFrame(int frame);
    void backAndStopAtFrame(int from, int to);

    int currentFrame() const { return _movie_currentFrame; }
    int totalFrames() const { return _movie_totalframes; }
    bool hadMovie() const { return _movie_hadmovie; }
    void movie_frameing_event(bool on) { _movie_frameing_event = on; }
    void movie_handle_target(engine::Object* target) { _movie_handle_target = target; }
    // Whether the step handler is registered on the driving object.
    bool isPlaying() const;

    void Dispose() override;

    engine::Ref<DisplayObject> frameRunObject;
    int _movie_totalrow = 2;
    int _movie_totalcol = 5;
    int _movie_stopframe = -1;
    int _movie_currentFrame = 0;
    int _movie_totalframes = 10;
    bool _movie_isreverse = false;
    bool _movie_hadmovie = false;
    bool _movie_end = false;
    bool _movie_destroyself = false;
    bool _movie_animloop = false;
    bool _movie_frameing_event = false;
    engine::Value _moviecompletedata;
    engine::Value _moviebegindata;
    float _movie_percentrow = 1;
    float _movie_percentcol = 1;
    float _movie_speed = 0.02f;
    double _movie_nexttime = 0;
    float _movie_delay = 0;
    engine::Ref<engine::Object> _movie_handle_target;
    std::unique_ptr<Utils::DynamicObject> frameScript;
    std::unique_ptr<Utils::DynamicObject> frameNames;

private:
    void makeFrameRunner();
    void readTable(const engine::Table& para, bool sheetKeys);
    DisplayObject* driver();
    Events::EventHandlerFunction stepHandler() { return {this, &MovieClip::step}; }
    void startMovie();
    void stopMovie();
    void setCurrentFrame(int frame, bool sframe);
    void callScript(const engine::Value& name);
    void step();
    void end();
    engine::Renderer* sheetRenderer() const;
    int labelFrame(const std::string& label) const;
};

}  // namespace Corvane::Core::Display
