#pragma once

#include "engine/base/EaseCurves.h"

namespace Corvane::Core::Utils {

// The framework's curves are the platform's: one formula per curve name.
using EaseCurves = engine::EaseCurves;

}  // namespace Corvane::Core::Utils
