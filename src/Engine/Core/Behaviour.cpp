/*
 * Passes a behaviour's requests on to their owners: the on/off switch to Lifecycle, routines to
 * the engine's scheduler, and empty hooks to the engine's registry.
 */
#include "Engine/Core/Behaviour.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"

namespace pelto {

Behaviour::~Behaviour() {
    // The lifecycle stops every routine before a behaviour goes; this only guards against misuse.
    for (auto& state : routines_) {
        // The state is shared and can outlive this object, so its owner pointer must not dangle.
        state->owner = nullptr;
    }
}

void Behaviour::MarkHookEmpty(uint8_t hook) {
    emptyHooks_ |= hook;
    // ForEachStarted tests the flags in the registry entry, so the engine must be told too.
    engine().MarkHookEmpty(registryIndex_, hook);
}

void Behaviour::SetEnabled(bool value) {
    Lifecycle::SetEnabled(*this, value);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && gameObject().activeInHierarchy() && IsEnabledInScene();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return engine().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (handle.State()) {
        engine().routines().Stop(handle.State());
    }
}

void Behaviour::StopAllRoutines() {
    if (!routines_.empty()) {
        engine().routines().StopAll(*this);
    }
}

} // namespace pelto
