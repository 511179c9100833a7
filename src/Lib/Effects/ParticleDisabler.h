#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Sits on a pooled effect: each time the object becomes active, deactivates it again once its
// particle systems have played (start lifetime, trails and duration; sub-emitters not counted).
class ParticleDisabler : public Behaviour {
public:
    float interval = 0;

    void Awake() override;
    void OnEnable() override;
};

} // namespace pelto
