#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Routine.h"

namespace pelto {

// Fires `onEnd` once the particles of its effect have lived their start lifetime, each time the
// object becomes active; a hidden effect fires nothing.
class ParticleEventReceiver : public Behaviour {
public:
    Event<> onEnd;
    float interval = 0;
    RoutineHandle waitHandle;

    Event<>& OnEnd() { return onEnd; }
    float Interval() const { return interval; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pelto
