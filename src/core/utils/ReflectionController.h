#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Utils {

// Calls an operation of an object by its name through the object's call
// table. A missing operation, or one that does not take the given
// arguments, is a failure the caller sees: false (or no result), with the
// reason in `error` and in the debug trace.
class ReflectionController {
public:
    using EventHandler = std::function<bool(const std::string& nameSpace, engine::Object* classObject,
                                            const std::string& className, const std::string& functionName,
                                            const std::vector<engine::Value>& parameters)>;

    bool Execute(const std::string& nameSpace, engine::Object* classObject, const std::string& className,
                 const std::string& functionName, const std::vector<engine::Value>& parameters = {},
                 std::string* error = nullptr);
    // The namespace and class name are not used: the object's run-time
    // class decides. No parameters call with nothing, one with that value,
    // several with the list. Gives the method's result (none for a method
    // without one), or nothing when the call failed.
    static std::optional<engine::Value> ExecuteMethod(const std::string& Namespace, engine::Object* classObject,
                              const std::string& className, const std::string& MethodName,
                              const std::vector<engine::Value>& parameters, std::string* error = nullptr);

    EventHandler eventHandler;
    // Why the last call through Execute failed.
    std::string lastError;
};

}  // namespace Corvane::Core::Utils
