/*
 * Resets shared statics in place, the first three through their own reset functions and the others
 * by plain assignment.
 */
#include "core/display/FrameworkState.h"

#include "core/display/DisplayObject.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/display/TweenButton.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"

namespace Corvane::Core {

void ResetFrameworkState() {
    Utils::FrameworkFlags::reset();
    Utils::Geom::CoordinateSystem::reset();
    Display::ScreenAdaptation::reset();
    Display::Stage::InitSequence = nullptr;
    Display::Stage::ServiceSequence = nullptr;
    Display::Stage::ConfigLoadedSequence = nullptr;
    Display::Stage::LeaveSequence = nullptr;
    Display::TweenButton::MoveTo = nullptr;
    // Objects adopted earlier keep their ids, so a later adoption can hand out a number already in
    // use.
    Display::DisplayObject::OBEJCT_ID = 0;
}

}  // namespace Corvane::Core
