/*
 * Turns a call by name into one engine::callExact on the object, after packing the parameters into
 * a single value. Execute goes through the stored eventHandler and reduces the outcome to true or
 * false, while ExecuteMethod hands back the result itself.
 */
#include "core/utils/ReflectionController.h"

#include "core/utils/FrameworkFlags.h"
#include "engine/base/CallTable.h"

namespace Corvane::Core::Utils {

bool ReflectionController::Execute(const std::string& nameSpace, engine::Object* classObject,
                                   const std::string& className, const std::string& functionName,
                                   const std::vector<engine::Value>& parameters, std::string* error) {
    // Assigned anew on each call, so a handler set from outside is replaced before it could run.
    eventHandler = [this](const std::string& ns, engine::Object* obj, const std::string& cls,
                          const std::string& fn, const std::vector<engine::Value>& params) {
        return ExecuteMethod(ns, obj, cls, fn, params, &lastError).has_value();
    };
    // Cleared first so that a successful call leaves no reason from an earlier one.
    lastError.clear();
    bool ok = eventHandler(nameSpace, classObject, className, functionName, parameters);
    // On success the caller's `error` keeps whatever it held.
    if (!ok && error) *error = lastError;
    return ok;
}

std::optional<engine::Value> ReflectionController::ExecuteMethod(const std::string&, engine::Object* classObject, const std::string&,
                                         const std::string& MethodName,
                                         const std::vector<engine::Value>& parameters, std::string* error) {
    engine::Value arg;
    if (parameters.size() == 1)
        arg = parameters.front();
    else if (parameters.size() > 1)
        arg = engine::Value(parameters);
    std::string why;
    if (auto result = engine::callExact(classObject, MethodName, arg, &why)) return result;
    Trace("Reflection: ", why);
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace Corvane::Core::Utils
