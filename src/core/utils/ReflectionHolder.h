/*
 * Gives static callers one process-wide controller, whose eventHandler and lastError are therefore
 * shared between them.
 */
#pragma once

#include <string>
#include <vector>

#include "core/utils/ReflectionController.h"

namespace Corvane::Core::Utils {

// The shared controller behind every call by name of the framework.
class ReflectionHolder {
public:
    static inline ReflectionController control;

    static bool doReflection(const std::string& nameSpace, engine::Object* classObject,
                             const std::string& className, const std::string& methodName,
                             const std::vector<engine::Value>& parameters = {},
                             std::string* error = nullptr) {
        // The next call overwrites control.lastError, so a caller that needs the reason later
        // should pass `error`.
        return control.Execute(nameSpace, classObject, className, methodName, parameters, error);
    }
};

}  // namespace Corvane::Core::Utils
