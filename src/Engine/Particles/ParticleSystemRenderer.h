#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// How the particle system on the same object is drawn. Among transparent things drawn together, a
// higher sortingOrder is drawn later, on top.
class ParticleSystemRenderer final : public Behaviour {
public:
    int sortingOrder = 0;
};

} // namespace pelto
