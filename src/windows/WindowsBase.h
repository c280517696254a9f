#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/display/AdapteInterface.h"
#include "engine/base/Value.h"

namespace duolink {

// Base of every modal window: a number in the registry of open windows, an
// entrance when shown and an exit when hidden, and the hooks WindowsIn and
// WindowsOut that subclasses fill. The hooks are called by name on the
// window's node, so each subclass's own version runs.
class WindowsBase : public Corvane::Core::Display::AdapteInterface {
public:
    enum class AnimType {
        None = 0,
        ScaleFrom_SmallToBig = 1,
        ScaleFrom_BigToSmall = 2,
        MoveFrom_RightToLeft = 3,
        MoveTo_LeftToRight = 4,
        MoveTo_RightToLeft = 5,
        MoveFrom_TopToButtom = 6,
        MoveTo_ButtomToTop = 7,
        FadeToZeroAndScaleToBiger = 8
    };
    enum class RegistrationPoint { left = 0, center = 1 };

    static constexpr std::int32_t TipWindow_Id = 25;
    static constexpr std::int32_t HelpTipWindow_Id = 26;
    // Ids below this come from the free list.
    static constexpr std::int32_t AutoIdCount = 20;
    // The id of a window that found the free list empty.
    static constexpr std::int32_t NoId = -1;

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    std::int32_t WinId() const { return _win_id; }
    void WinInAnimType(AnimType t) { _win_inanimtype = t; }
    void WinOutAnimType(AnimType t) { _win_outanimtype = t; }
    float WinInTimes() const { return _win_intimes; }
    void WinInTimes(float v) { _win_intimes = v; }
    float WinInDelays() const { return _win_indelays; }
    void WinInDelays(float v) { _win_indelays = v; }
    float WinOutTimes() const { return _win_outtimes; }
    void WinOutTimes(float v) { _win_outtimes = v; }
    float WinOutDelays() const { return _win_outdelays; }
    void WinOutDelays(float v) { _win_outdelays = v; }
    EaseType easeintype() const { return _easeintype; }
    void easeintype(EaseType t) { _easeintype = t; }
    EaseType easeouttype() const { return _easeouttype; }
    void easeouttype(EaseType t) { _easeouttype = t; }
    void registrationpoint(RegistrationPoint r) { _registrationpoint = r; }

    // Registers and, unless "Show" is false, shows the window. Keys:
    // "Show" (bool), "ShowPara" (text for ShowWindow), "needAdapte" (bool).
    // With every automatic id in use the window stays unregistered (id
    // NoId, a warning in the log) but shows and works as usual.
    void Init(std::int32_t Id, const engine::Table* HasPara = nullptr);
    void ShowWindow(const std::string& Para = {});
    void HideWindow(const std::string& Type = {});
    virtual void WindowsIn(const std::string& para);
    virtual void WindowsOut(const std::string& Type);

    static std::int32_t GetWinNum();
    static bool ContainWindow(const WindowsBase* window);
    static bool ContainWindow(std::int32_t Id);
    // Unregisters and disposes; false when not registered.
    static bool RemoveWindow(WindowsBase* window);
    static bool RemoveWindow(std::int32_t Id);

    void Dispose() override;

    // The registry: free automatic ids, and open windows in the order they
    // were initialised.
    static std::vector<std::int32_t>& _win_ids();
    static std::vector<engine::Ref<WindowsBase>>& _winpool();
    // The registry as a new process finds it; tests only.
    static void reset();
    // The ease's name as the tweening packages read it.
    static const char* easeName(EaseType t);

    std::int32_t _win_id = NoId;
    AnimType _win_inanimtype = AnimType::ScaleFrom_SmallToBig;
    AnimType _win_outanimtype = AnimType::ScaleFrom_BigToSmall;
    float _win_intimes = 0.4f;
    float _win_indelays = 0;
    float _win_outtimes = 0.4f;
    float _win_outdelays = 0.1f;
    EaseType _easeintype = EaseType::easeOutBack;
    EaseType _easeouttype = EaseType::easeInBack;
    RegistrationPoint _registrationpoint = RegistrationPoint::center;

private:
    void WindowsInByName(const engine::Value& v) { WindowsIn(v.text()); }
    void WindowsOutByName(const engine::Value& v) { WindowsOut(v.text()); }
    void unregister();
    // The side of a horizontal slide: 1.5 clip widths from a centre, one
    // from a left edge.
    float slideX() const;
};

}  // namespace duolink
