#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"

#include <vector>

namespace pelto {

// A point of a particle's trail and how long ago it was laid.
struct ParticleTrailPoint {
    Vector3 position;
    float age = 0;
};

// One live particle, in its system's simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 0;
    float remainingLifetime = 0;
    float startSize = 1;
    Color startColor = Color::White();
    // Oldest first; empty unless the system's trails are enabled.
    std::vector<ParticleTrailPoint> trail;
};

} // namespace pelto
