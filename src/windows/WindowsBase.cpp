/*
 * Keeps the registry of open windows and runs their entrance and exit animations. Init gives a
 * window an id, adds it to the pool and normally calls ShowWindow; HideWindow plays the exit. Both
 * end by calling a hook by name on the window's node, with the caller's text as its parameter, and
 * the call table leads that name to the virtual WindowsIn or WindowsOut. The exit itself neither
 * unregisters nor disposes the window: that happens in Dispose, which RemoveWindow calls for
 * registered windows. The free ids and the pool are shared by all windows and must change
 * together.
 */
#include "windows/WindowsBase.h"

#include <algorithm>

#include "core/display/ScreenAdaptation.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/motion/NodeTween.h"
#include "engine/scene/Node.h"
#include "settings/Settings.h"
#include "tween/uTween.h"

namespace duolink {

using Corvane::Core::Display::AdapteInterface;
using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::CoordinateSystem;

namespace {

std::vector<std::int32_t> freshIds() {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < WindowsBase::AutoIdCount; ++i) ids.push_back(i);
    return ids;
}

}  // namespace

const engine::CallTable& WindowsBase::calls() {
    // The names lead to the ByName wrappers, which unpack the text and make a virtual call. A
    // subclass therefore only overrides the hook and needs no entry of its own.
    static const engine::CallTable t(&AdapteInterface::calls(),
                                     {{"WindowsIn", engine::CallTable::method(&WindowsBase::WindowsInByName)},
                                      {"WindowsOut", engine::CallTable::method(&WindowsBase::WindowsOutByName)}});
    return t;
}

std::vector<std::int32_t>& WindowsBase::_win_ids() {
    static std::vector<std::int32_t> ids = freshIds();
    return ids;
}

std::vector<engine::Ref<WindowsBase>>& WindowsBase::_winpool() {
    static std::vector<engine::Ref<WindowsBase>> pool;
    return pool;
}

// Refills the ids and empties the pool without disposing any window; unregister copes with windows
// that outlive this.
void WindowsBase::reset() {
    _win_ids() = freshIds();
    _winpool().clear();
}

const char* WindowsBase::easeName(EaseType t) {
    switch (t) {
        case EaseType::easeInBack: return "easeInBack";
        case EaseType::easeOutBack: return "easeOutBack";
        case EaseType::easeInQuad: return "easeInQuad";
        case EaseType::easeOutQuad: return "easeOutQuad";
        case EaseType::easeInBounce: return "easeInBounce";
        case EaseType::easeOutBounce: return "easeOutBounce";
        case EaseType::none:
        case EaseType::linear:
        default: return "linear";
    }
}

void WindowsBase::Init(std::int32_t Id, const engine::Table* HasPara) {
    // A second Init keeps the registration of the first.
    if (!ContainWindow(this)) {
        // Any Id below 20 only asks for an automatic one, and its value is not used. An Id from 20
        // up, such as TipWindow_Id, is taken as given, with no check that another window holds it.
        if (Id < AutoIdCount) {
            auto& ids = _win_ids();
            if (ids.empty()) {
                engine::Log::warn("WindowsBase: all ", AutoIdCount,
                                  " window ids are in use; the window opens unregistered");
                _win_id = NoId;
            } else {
                // Picks a random place in the free list. The id is then erased, so no other window
                // can draw it until unregister puts it back.
                const auto i = static_cast<size_t>(engine::Random::range(0, static_cast<int>(ids.size()) - 1));
                _win_id = ids[i];
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            }
        } else {
            _win_id = Id;
        }
        // A window with NoId stays out of the pool, so GetWinNum doesn't count it, RemoveWindow
        // returns false for it, and a later Init tries again to register it.
        if (_win_id != NoId) _winpool().emplace_back(this);
    }
    bool show = true;
    std::string showPara;
    if (HasPara) {
        if (auto v = HasPara->find("Show")) show = v->boolean(true);
        if (auto v = HasPara->find("ShowPara")) showPara = v->text();
        // With "needAdapte" false the window is shown from here, and the return skips the portrait
        // shift below.
        if (auto v = HasPara->find("needAdapte"); v && !v->boolean(true)) {
            if (show) ShowWindow(showPara);
            return;
        }
    }
    // The shift comes before ShowWindow, because a MoveFrom tween takes the current position as
    // its end point.
    if (FrameworkFlags::IsPortrait) y(y() - ScreenAdaptation::clip_flash_height);
    if (show) ShowWindow(showPara);
}

// For a clip 400 px wide this gives 600 from a centre and 400 from a left edge.
float WindowsBase::slideX() const {
    const float w = CoordinateSystem::Flash_Clip_width;
    return _registrationpoint == RegistrationPoint::center ? 1.5f * w : w;
}

void WindowsBase::ShowWindow(const std::string& Para) {
    engine::Node* n = node();
    if (!n) return;
    const char* ease = easeName(_easeintype);
    // Reduced motion: the window is there at once, after the same delay.
    const float inTime = settings::current().reducedMotion ? 0.0f : _win_intimes;
    // The moves run through uTween on the display object, the scaling through NodeTween on its
    // node. Each carries the same completion call, so WindowsIn gets Para whichever is chosen. A
    // time of 0 still goes through the tween and so still reports its end.
    switch (_win_inanimtype) {
        case AnimType::MoveFrom_TopToButtom:
            uTween::MoveFrom(this, uTween::Hash("y", -CoordinateSystem::Flash_Clip_height, "time", inTime,
                                                "delay", _win_indelays, "easetype", ease, "oncomplete",
                                                "WindowsIn", "oncompletetarget",
                                                static_cast<engine::Object*>(n), "oncompleteparams", Para));
            break;
        case AnimType::MoveFrom_RightToLeft:
            uTween::MoveFrom(this, uTween::Hash("x", slideX(), "time", inTime, "delay", _win_indelays,
                                                "easetype", ease, "oncomplete", "WindowsIn", "oncompletetarget",
                                                static_cast<engine::Object*>(n), "oncompleteparams", Para));
            break;
        case AnimType::ScaleFrom_SmallToBig:
            engine::NodeTween::ScaleFrom(n, engine::Table{{"scale", engine::Vec3{0, 0, 0}},
                                                          {"time", inTime},
                                                          {"delay", _win_indelays},
                                                          {"easetype", ease},
                                                          {"oncomplete", "WindowsIn"},
                                                          {"oncompletetarget", static_cast<engine::Object*>(n)},
                                                          {"oncompleteparams", Para}});
            break;
        // None and the exit-only types have no entrance: WindowsIn is called at once, without the
        // delay.
        default:
            n->sendMessage("WindowsIn", Para);
            break;
    }
}

// Starts the exit; Type travels with the tween and reaches WindowsOut when it ends. Without a node
// nothing runs, and WindowsOut is not called.
void WindowsBase::HideWindow(const std::string& Type) {
    engine::Node* n = node();
    if (!n) return;
    const char* ease = easeName(_easeouttype);
    const float outTime = settings::current().reducedMotion ? 0.0f : _win_outtimes;
    auto move = [&](const char* axis, float to) {
        uTween::MoveTo(this, uTween::Hash(axis, to, "time", outTime, "delay", _win_outdelays, "easetype",
                                          ease, "oncomplete", "WindowsOut", "oncompletetarget",
                                          static_cast<engine::Object*>(n), "oncompleteparams", Type));
    };
    auto scaleTo = [&](float to) {
        engine::NodeTween::ScaleTo(n, engine::Table{{"scale", engine::Vec3{to, to, to}},
                                                    {"time", outTime},
                                                    {"delay", _win_outdelays},
                                                    {"easetype", ease},
                                                    {"oncomplete", "WindowsOut"},
                                                    {"oncompletetarget", static_cast<engine::Object*>(n)},
                                                    {"oncompleteparams", Type}});
    };
    switch (_win_outanimtype) {
        case AnimType::ScaleFrom_BigToSmall:
            scaleTo(0);
            break;
        case AnimType::FadeToZeroAndScaleToBiger:
            // The fade carries no completion call, so WindowsOut runs once, from the scaling. It
            // ends 0.05 s before the scaling: 0.35 s against the default 0.4 s. With reduced
            // motion outTime is 0, and max keeps the time from turning negative.
            engine::NodeTween::FadeTo(n, engine::Table{{"alpha", 0.0f},
                                                       {"time", std::max(0.0f, outTime - 0.05f)},
                                                       {"delay", _win_outdelays},
                                                       {"easetype", ease}});
            scaleTo(2);
            break;
        case AnimType::MoveTo_LeftToRight:
            move("x", slideX());
            break;
        case AnimType::MoveTo_RightToLeft:
            move("x", -slideX());
            break;
        case AnimType::MoveTo_ButtomToTop:
            move("y", -CoordinateSystem::Flash_Clip_height);
            break;
        // None and the entrance-only types call WindowsOut at once, without the exit delay.
        default:
            n->sendMessage("WindowsOut", Type);
            break;
    }
}

void WindowsBase::WindowsIn(const std::string&) {}

// The base hook does nothing, so a window that doesn't override it stays registered after its exit
// until it is disposed.
void WindowsBase::WindowsOut(const std::string&) {}

std::int32_t WindowsBase::GetWinNum() {
    auto& pool = _winpool();
    // Entries whose window is gone read as null and are dropped first, so that only living windows
    // are counted.
    std::erase_if(pool, [](const engine::Ref<WindowsBase>& w) { return !w; });
    return static_cast<std::int32_t>(pool.size());
}

bool WindowsBase::ContainWindow(const WindowsBase* window) {
    // Needed because an entry whose window is gone also reads as null and would match a null
    // argument.
    if (!window) return false;
    for (auto& w : _winpool())
        if (w.get() == window) return true;
    return false;
}

bool WindowsBase::ContainWindow(std::int32_t Id) {
    for (auto& w : _winpool())
        if (w && w->_win_id == Id) return true;
    return false;
}

bool WindowsBase::RemoveWindow(WindowsBase* window) {
    // The lookup compares addresses only, so the window is not touched until it is found in the
    // pool.
    if (!ContainWindow(window)) return false;
    window->Dispose();
    return true;
}

bool WindowsBase::RemoveWindow(std::int32_t Id) {
    // Dispose changes the pool, so the loop must return right after the removal and not step on.
    // If two windows share an id, the one initialised first goes.
    for (auto& w : _winpool())
        if (w && w->_win_id == Id) return RemoveWindow(w.get());
    return false;
}

void WindowsBase::unregister() {
    auto& ids = _win_ids();
    // The id goes back only if it is an automatic one, is not already free and this window is
    // still in the pool; 25 and NoId never enter the list. Say a window holds 7 when reset runs
    // and a new window then draws 7: disposing the old one must not free 7 again. The pool test
    // has to come before the erase below, which removes this window.
    if (_win_id >= 0 && _win_id < AutoIdCount && std::find(ids.begin(), ids.end(), _win_id) == ids.end() &&
        ContainWindow(this))
        ids.push_back(_win_id);
    auto& pool = _winpool();
    std::erase_if(pool, [this](const engine::Ref<WindowsBase>& w) { return !w || w.get() == this; });
}

void WindowsBase::Dispose() {
    // A repeated Dispose stops here. Unregistering comes before the base teardown, while the
    // window can still be found in the pool.
    if (deleted()) return;
    unregister();
    AdapteInterface::Dispose();
}

}  // namespace duolink
