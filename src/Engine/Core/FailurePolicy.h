#pragma once

#include "Engine/Core/Log.h"
#include "Engine/Core/TypeName.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

namespace pelto {

// The one rule for everything the frame calls: behaviours, frame hooks and the per-item steps of the
// subsystems. A call that throws is logged as an error and the frame goes on, so every later step
// (the other hooks of the phase, destroys, the scene load) still runs and the next frame is normal.
class FailurePolicy {
public:
    // Runs `f`; when it throws, logs `describe(reason)` and returns false.
    template <class F, class Describe>
    static bool Run(F&& f, Describe&& describe) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            Log::Error(describe(e.what()));
            return false;
        }
    }

    // A component's hook: logs "Type.Hook on "name" failed: reason".
    template <class C, class F>
    static bool Hook(const C& component, const char* hook, F&& f) {
        return Run(std::forward<F>(f), [&](const char* reason) {
            return fmt::format("{}.{} on \"{}\" failed: {}", ShortTypeName(typeid(component)), hook,
                               component.name(), reason);
        });
    }
};

} // namespace pelto
