/*
 * Checks how a sprite sheet clip steps through its cells, and how a holder of several children
 * shows one at a time. A test sets a clip up with init(), starts it by a command or by the table's
 * start entry, runs engine frames and compares the clip frames shown, the events and the
 * material's texture offset. Clip frames count from 1, and a forward clip stands at 0 until its
 * first step. Listeners and scripts are attached before the clip starts, or they would miss its
 * first frames.
 */
#include <cmath>

#include "support/DisplayFixture.h"
#include "core/display/MovieClip.h"
#include "core/display/MovieClips.h"
#include "core/events/Event.h"
#include "engine/base/CallTable.h"
#include "engine/render/Renderer.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::DataEventHandlerFunction;
using Corvane::Core::Events::Event;
using Corvane::Core::Utils::FrameworkFlags;

namespace {

// A parent whose operations frame scripts call by name.
class ScriptHost : public Sprite {
public:
    // Maps the names used by addScriptAtFrame() to methods, on top of the base class's table. The
    // static local is built once, on first use.
    static const engine::CallTable& calls() {
        static const engine::CallTable table{&engine::Callable::calls(),
                                             {{"onEvery", engine::CallTable::method(&ScriptHost::onEvery)},
                                              {"onThird", engine::CallTable::method(&ScriptHost::onThird)}}};
        return table;
    }
    // Virtual, so a caller that knows just the base type still reaches the names above.
    const engine::CallTable& callTable() const override { return calls(); }
    // Reads the clip when called, so the list holds the frame current as each script ran. The clip
    // pointer must be set before that, as it is used unchecked.
    void onEvery() { every.push_back(clip->currentFrame()); }
    void onThird() { third.push_back(clip->currentFrame()); }

    MovieClip* clip = nullptr;
    std::vector<int> every, third;
};

class MovieClipTest : public DisplayFixture {
protected:
    // A sheet clip on the stage with a sprite renderer to read cells from.
    MovieClip* clip(DisplayObjectContainer* parent = nullptr) {
        engine::Node* n = engine::Node::create("clip");
        // Supplies the material that material() looks up on the same node.
        n->addComponent<engine::SpriteRenderer>();
        auto* c = n->addComponent<MovieClip>();
        (parent ? parent : stage)->addChild(c);
        return c;
    }
    engine::Material& material(MovieClip* c) {
        return c->node()->getComponent<engine::Renderer>()->material();
    }

    // Frames shown, one entry per change, until `stop` says so or the
    // frame limit runs out.
    std::vector<int> record(MovieClip* c, int maxFrames) {
        std::vector<int> shown;
        engine::Ref<MovieClip> r(c);
        // The frame current at the start is not recorded: a clip standing at 2 that plays to 8
        // gives 3 to 8.
        int last = c->currentFrame();
        // The limit counts engine frames, not clip frames. The clip may delete itself during
        // frame(), so the Ref is tested again before it is read.
        for (int i = 0; i < maxFrames && r && !r->deleted(); ++i) {
            frame();
            if (r && !r->deleted() && r->currentFrame() != last) {
                last = r->currentFrame();
                shown.push_back(last);
            }
        }
        return shown;
    }
    // Both ends are included; a start above the end gives an empty list.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
};

TEST_F(MovieClipTest, SelfRemovingBurstShowsEveryFrameThenDisposesWithoutCompleting) {
    MovieClip* c = clip();
    engine::Ref<MovieClip> ref(c);
    EventLog log;
    log.listen(c, MovieClip::MOVIE_COMPLETED);
    std::vector<int> shown;
    std::vector<engine::Vec2> offsets;
    c->movie_frameing_event(true);
    c->addEventListener(MovieClip::MOVIE_FRAMEIING,
                        Corvane::Core::Events::EventHandlerFunction(
                            this, &shown, [&] { shown.push_back(c->currentFrame()); }));
    // The arguments are rows, columns, remove itself at the end, and loop. One row of 12 makes 12
    // frames, each 1/12 of the texture wide.
    c->init(1, 12, true, false);
    EXPECT_EQ(c->totalFrames(), 12);
    EXPECT_TRUE(c->hadMovie());
    EXPECT_FLOAT_EQ(material(c).textureScale.x, 1.0f / 12);
    EXPECT_FLOAT_EQ(material(c).textureScale.y, 1.0f);
    c->play();
    for (int i = 0; i < 200 && ref && !ref->deleted(); ++i) {
        frame();
        if (ref && !ref->deleted()) offsets.push_back(material(c).textureOffset);
    }
    // Frame 12 is still shown before the clip goes, and disposal takes the place of the completed
    // event. The Ref may read deleted at first and is empty one frame later.
    EXPECT_EQ(shown, range(1, 12));
    EXPECT_TRUE(!ref || ref->deleted());
    EXPECT_TRUE(log.names.empty());
    frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(MovieClipTest, SheetCellsRunLeftToRightFromTheBottomRow) {
    MovieClip* c = clip();
    c->init(3, 5, false, false);
    struct Case {
        int frame;
        float u, v;
    };
    // Frame f lies in column (f - 1) % 5 and row (f - 1) / 5. Frame 7 is column 1, row 1, so its
    // offset is (1/5, 1/3); frame 15 is column 4, row 2, so (4/5, 2/3).
    for (const Case& k : {Case{1, 0, 0}, Case{5, 0.8f, 0}, Case{6, 0, 1 / 3.f}, Case{7, 0.2f, 1 / 3.f},
                          Case{15, 0.8f, 2 / 3.f}}) {
        c->gotoAndStop(k.frame);
        EXPECT_NEAR(material(c).textureOffset.x, k.u, 1e-6) << k.frame;
        EXPECT_NEAR(material(c).textureOffset.y, k.v, 1e-6) << k.frame;
    }
}

TEST_F(MovieClipTest, LoopingClipWrapsFromLastToFirstAndNeverCompletes) {
    MovieClip* c = clip();
    EventLog log;
    log.listen(c, MovieClip::MOVIE_COMPLETED);
    c->init(3, 5, false, true, engine::Table{{"start", true}});
    std::vector<int> shown = record(c, 80);
    ASSERT_GE(shown.size(), 20u);
    // One full round of 15 cells and 5 of the next make up the 20 changes compared.
    std::vector<int> expected = range(1, 15);
    for (int i = 1; i <= 5; ++i) expected.push_back(i);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 20), expected);
    EXPECT_TRUE(log.names.empty());
}

TEST_F(MovieClipTest, EndedClipCompletesWithItsDataAndStaysOnItsLastFrame) {
    MovieClip* c = clip();
    engine::Value got;
    int completions = 0;
    c->addEventListener(MovieClip::MOVIE_COMPLETED, DataEventHandlerFunction(this, &got, [&](Event& e) {
                            got = e.data();
                            ++completions;
                        }));
    // The value under _moviecompletedata comes back as the data of the completed event.
    c->init(1, 4, false, false, engine::Table{{"_moviecompletedata", "burst"}, {"start", true}});
    EXPECT_EQ(record(c, 60), range(1, 4));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(got.text(), "burst");
    EXPECT_EQ(c->currentFrame(), 4);
    EXPECT_TRUE(c->_movie_end);

    // At the last frame play() does nothing, even for a looping clip.
    c->_movie_animloop = true;
    c->play();
    EXPECT_TRUE(record(c, 20).empty());
    EXPECT_EQ(completions, 1);
}

TEST_F(MovieClipTest, BeginDelayKeepsTheClipInvisibleThenBeginsOnTheSameEvent) {
    MovieClip* c = clip();
    int beginFrame = -1;
    double beganAt = -1;
    c->addEventListener(MovieClip::MOVIE_BEGIN,
                        Corvane::Core::Events::EventHandlerFunction(this, &beginFrame, [&] {
                            beginFrame = c->currentFrame();
                            beganAt = engine::Time::time();
                        }));
    c->init(1, 12, false, false, engine::Table{{"delay", 0.5}, {"start", true}});
    EXPECT_FLOAT_EQ(c->alpha(), 0);
    EXPECT_FLOAT_EQ(material(c).color.a, 0);
    double startedAt = -1;
    // The time limit ends the loop if the begin event never comes, and the assertion after it then
    // fails.
    while (beganAt < 0 && engine::Time::time() < 2) {
        frame();
        // The wait is measured from the first positive _movie_nexttime, not from init().
        if (startedAt < 0 && c->_movie_nexttime > 0) startedAt = c->_movie_nexttime;
        if (beganAt < 0) {
            EXPECT_EQ(c->currentFrame(), 0);
        }
    }
    ASSERT_GT(beganAt, 0);
    EXPECT_GT(beganAt - startedAt, 0.5);
    // Allows about three engine frames of lateness at 1/60 s each.
    EXPECT_LT(beganAt - startedAt, 0.5 + 0.05);
    // The begin handler runs before the step of the same event shows frame 1.
    EXPECT_EQ(beginFrame, 0);
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_FLOAT_EQ(c->alpha(), 1);
    EXPECT_FLOAT_EQ(material(c).color.a, 1);
}

TEST_F(MovieClipTest, NoDelayMeansNoBeginEvent) {
    MovieClip* c = clip();
    EventLog log;
    log.listen(c, MovieClip::MOVIE_BEGIN);
    c->init(1, 3, false, false, engine::Table{{"start", true}});
    record(c, 30);
    EXPECT_TRUE(log.names.empty());
}

TEST_F(MovieClipTest, FrameScriptsAreCalledByNameOnTheParentOrTheHandlerTarget) {
    auto* host = make<ScriptHost>("host");
    stage->addChild(host);
    MovieClip* c = clip(host);
    host->clip = c;
    // A name alone runs on each frame, a name with a number on that frame only. The unknown name
    // is logged at frame 4 and the clip still plays on to 5.
    c->addScriptAtFrame("onEvery");
    c->addScriptAtFrame(3, "onThird");
    c->addScriptAtFrame(4, "noSuchOperation");
    FrameworkFlags::IsDebug = true;
    c->init(1, 5, false, false, engine::Table{{"start", true}});
    record(c, 40);
    EXPECT_EQ(host->every, range(1, 5));
    EXPECT_EQ(host->third, std::vector<int>{3});
    bool reported = false;
    for (auto& l : logLines) reported = reported || l.find("noSuchOperation") != std::string::npos;
    EXPECT_TRUE(reported);

    // A handler target takes the calls instead of the parent.
    auto* other = make<ScriptHost>("other");
    other->clip = c;
    c->movie_handle_target(other);
    // Going straight to a frame runs its scripts too. The host's list keeps its single 3, so the
    // call went to the new target alone.
    c->gotoAndStop(3);
    EXPECT_EQ(other->third, std::vector<int>{3});
    EXPECT_EQ(host->third, std::vector<int>{3});
}

TEST_F(MovieClipTest, LabelsNameFramesAndUnknownLabelsDoNothing) {
    MovieClip* c = clip();
    c->init(1, 8, false, false);
    c->gotoAndStop("open");
    EXPECT_EQ(c->currentFrame(), 0);
    c->AddFrameNameAtFrame("open", 5);
    c->AddFrameNameAtFrame("shut", 2);
    c->gotoAndStop("open");
    EXPECT_EQ(c->currentFrame(), 5);
    EXPECT_FALSE(c->isPlaying());
    c->gotoAndStop("missing");
    EXPECT_EQ(c->currentFrame(), 5);
    c->gotoAndPlay("shut");
    EXPECT_EQ(c->currentFrame(), 2);
    EXPECT_TRUE(c->isPlaying());
    // gotoAndPlay() showed frame 2 at once, so the recorded changes begin at 3.
    EXPECT_EQ(record(c, 40), range(3, 8));
}

TEST_F(MovieClipTest, ReverseClipStepsBackwardAndEndsAtFrameOne) {
    MovieClip* c = clip();
    EventLog log;
    log.listen(c, MovieClip::MOVIE_COMPLETED);
    // init() puts a reverse clip on its last frame, so 5 is current before any step and the
    // changes run from 4 to 1.
    c->init(1, 5, false, false, engine::Table{{"reverse", true}, {"start", true}});
    EXPECT_EQ(c->currentFrame(), 5);
    EXPECT_EQ(record(c, 40), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(log.names.size(), 1u);

    MovieClip* l = clip();
    l->init(1, 3, false, true, engine::Table{{"reverse", true}});
    // A reverse clip begins at its last frame, here 3, and after 1 the loop goes back to it.
    l->playFromBegin();
    EXPECT_EQ(l->currentFrame(), 3);
    std::vector<int> shown = record(l, 30);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{2, 1, 3, 2}));
}

TEST_F(MovieClipTest, StopFramesStopTheSteppingWithoutEndingTheClip) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below must capture nothing to convert to it.
        void (*command)(MovieClip&);
        std::vector<int> shown;
    };
    // The two-number forms take the start and the stop frame. The start frame is in the list, so a
    // later step shows it, not the command itself. Going back from 7, which is already shown,
    // begins with 6.
    const Case cases[] = {
        {"play to frame", [](MovieClip& m) { m.playAndStopAtFrame(4); }, {1, 2, 3, 4}},
        {"play from to", [](MovieClip& m) { m.playAndStopAtFrame(3, 6); }, {3, 4, 5, 6}},
        {"back to frame",
         [](MovieClip& m) {
             m.gotoAndStop(7);
             m.backAndStopAtFrame(4);
         },
         {6, 5, 4}},
        {"back from to", [](MovieClip& m) { m.backAndStopAtFrame(6, 2); }, {6, 5, 4, 3, 2}},
    };
    for (const Case& k : cases) {
        MovieClip* c = clip();
        EventLog log;
        log.listen(c, MovieClip::MOVIE_COMPLETED);
        c->init(1, 8, false, false);
        k.command(*c);
        EXPECT_EQ(record(c, 60), k.shown) << k.what;
        EXPECT_FALSE(c->isPlaying()) << k.what;
        // Halting at a stop frame leaves the clip unended, so it could be played on.
        EXPECT_FALSE(c->_movie_end) << k.what;
        EXPECT_TRUE(log.names.empty()) << k.what;
    }
}

TEST_F(MovieClipTest, GotoAndStopRefusesFramesOutOfRangeAndStepCommandsWrap) {
    MovieClip* c = clip();
    c->init(2, 2, false, false);
    c->gotoAndStop(2);
    engine::Vec2 before = material(c).textureOffset;
    FrameworkFlags::IsDebug = true;
    // Two by two cells make 4 frames, so 0 and 5 are the values next to the valid range. The log
    // is cleared each time so that each refusal must report itself.
    for (int bad : {0, 5, -1}) {
        logLines.clear();
        c->gotoAndStop(bad);
        EXPECT_TRUE(logged("Error===frame>totalFrames")) << bad;
        EXPECT_EQ(c->currentFrame(), 2) << bad;
        EXPECT_EQ(material(c).textureOffset, before) << bad;
    }
    c->gotoAndStop(4);
    // Stepping wraps where going to a frame refuses: next from 4 gives 1, previous from 1 gives 4.
    c->nextFrame();
    EXPECT_EQ(c->currentFrame(), 1);
    c->prevFrame();
    EXPECT_EQ(c->currentFrame(), 4);
    c->prevFrame();
    EXPECT_EQ(c->currentFrame(), 3);
    // Frame 9 is refused here as well, and the refusal does not start the clip.
    c->gotoAndPlay(9);
    EXPECT_EQ(c->currentFrame(), 3);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(MovieClipTest, SheetlessClipCountsFramesAndLeavesTheTextureAlone) {
    MovieClip* c = clip();
    // An offset other than the default, so that a write by the clip would show.
    material(c).textureOffset = {0.5f, 0.5f};
    FrameworkFlags::IsDebug = true;
    // A single count instead of rows and columns makes a clip without a sheet. Asking for both
    // self-removal and looping logs the error but stores both flags, so they are cleared by hand
    // before playing.
    c->init(6, true, true);
    EXPECT_TRUE(
        logged("error===para loop first the dSelf if loop==true dSelf must set false or if "
               "dSelf==true loop must set false"));
    EXPECT_TRUE(c->_movie_destroyself);
    EXPECT_TRUE(c->_movie_animloop);
    EXPECT_FALSE(c->hadMovie());
    c->_movie_animloop = false;
    c->_movie_destroyself = false;
    c->play();
    EXPECT_EQ(record(c, 40), range(1, 6));
    EXPECT_EQ(material(c).textureOffset, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(material(c).textureScale, (engine::Vec2{1, 1}));
}

TEST_F(MovieClipTest, ClipOffTheStageIsDrivenByItsOwnFrameEvents) {
    engine::Node* n = engine::Node::create("loose");
    n->addComponent<engine::SpriteRenderer>();
    auto* c = n->addComponent<MovieClip>();
    c->init(1, 3, false, false, engine::Table{{"start", true}});
    // A clip never added to a container has no frameRunObject and still runs, unlike the staged
    // clip in the next test, which has one.
    EXPECT_FALSE(c->frameRunObject);
    EXPECT_TRUE(c->isFrameRunning());
    EXPECT_EQ(record(c, 30), range(1, 3));
}

TEST_F(MovieClipTest, DestroyingTheNodeDisposesTheClipAndItsRunner) {
    MovieClip* c = clip();
    c->init(1, 4, false, true, engine::Table{{"start", true}});
    // The Ref turns empty once the runner is gone, which is how the check after destroy() can
    // tell.
    engine::Ref<DisplayObject> runner = c->frameRunObject;
    ASSERT_TRUE(runner);
    frames(5);
    c->node()->destroy();
    frame();
    EXPECT_FALSE(runner);
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(MovieClipTest, DisposedThroughItsContainerItGetsTheClipsOwnDisposal) {
    // As when disposed directly, its own listeners are cleared first: its
    // REMOVED handler does not run.
    for (bool wholeContainer : {false, true}) {
        SCOPED_TRACE(wholeContainer);
        auto* box = make<DisplayObjectContainer>("box");
        stage->addChild(box);
        MovieClip* c = clip(box);
        c->init(1, 4, false, true, engine::Table{{"start", true}});
        engine::Ref<engine::Node> node(c->node());
        EventLog heard;
        heard.listen(c, Event::REMOVED);
        // With true, removeChild() disposes the child, so it has nothing to hand back and returns
        // null.
        if (wholeContainer)
            box->Dispose();
        else
            EXPECT_EQ(box->removeChild(c, true), nullptr);
        EXPECT_TRUE(heard.names.empty());
        frame();
        EXPECT_FALSE(node);
    }
}

class MovieClipsTest : public MovieClipTest {
protected:
    // The nodes are all created as "face", so frames are told apart by the template's name. The
    // flag is captured by value because the template runs after this call has returned.
    engine::Template frameTemplate(const std::string& name, bool animated) {
        return engine::Template(name, [animated](engine::Node* parent) {
            engine::Node* n = engine::Node::create("face", parent);
            n->addComponent<engine::SpriteRenderer>();
            if (animated)
                n->addComponent<MovieClip>()->init(1, 3, false, false);
            else
                n->addComponent<Sprite>();
            return n;
        });
    }
};

TEST_F(MovieClipsTest, ShowsExactlyTheChildOfTheChosenFrame) {
    auto* clips = make<MovieClips>("clips");
    stage->addChild(clips);
    clips->movieClips_link = {frameTemplate("idle", false), frameTemplate("wave", true),
                              frameTemplate("sleep", false)};
    // Frame numbers follow the order of the list from 1: idle 1, wave 2, sleep 3. Until one is
    // chosen the current frame is -1 and the children are hidden.
    clips->Init(true);
    ASSERT_EQ(clips->totalFrames(), 3);
    EXPECT_EQ(clips->currentFrame(), -1);
    for (auto& m : clips->moviesArr) EXPECT_FALSE(m->visible());

    clips->gotoAndStop("wave");
    EXPECT_EQ(clips->currentFrame(), 2);
    auto* wave = dynamic_cast<MovieClip*>(clips->currentClip());
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(wave->visible());
    // Choosing an animated child also starts it, though its own init() did not.
    EXPECT_EQ(wave->currentFrame(), 1);
    EXPECT_TRUE(wave->isPlaying());

    // Leaving a frame stops its clip as well as hiding it. moviesArr counts from 0, so frame 3 is
    // entry 2.
    clips->gotoAndStop(3);
    EXPECT_FALSE(wave->visible());
    EXPECT_FALSE(wave->isPlaying());
    EXPECT_TRUE(clips->moviesArr[2]->visible());
    int shown = 0;
    for (auto& m : clips->moviesArr) shown += m->visible() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    FrameworkFlags::IsDebug = true;
    clips->gotoAndStop(4);
    EXPECT_TRUE(logged("Error===frame>totalFrames"));
    EXPECT_EQ(clips->currentFrame(), 3);
    // Frame 3 comes from a template of this name too, yet the name now leads to frame 1.
    clips->setFrameName(1, "sleep");
    clips->gotoAndStop("sleep");
    EXPECT_EQ(clips->currentFrame(), 1);
}

}  // namespace
