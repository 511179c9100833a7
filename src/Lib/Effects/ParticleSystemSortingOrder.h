#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Gives the particle renderer on its node a drawing order, when created and whenever the value is
// edited (call OnValidate after changing it).
class ParticleSystemSortingOrder : public Behaviour {
public:
    int sortingOrder = 0;

    void Awake() override;
    void OnValidate();
};

} // namespace pelto
