#pragma once

#include "Engine/Particles/MinMaxCurve.h"

#include <vector>

namespace pelto {

class ParticleSystem;
class Transform;

// How long particle effects play, read from their systems' settings; shared by the components that
// clean up or signal once an effect has played.
struct ParticleLifetime {
    // The setting's largest value: the constant, the largest key of the curve (without its
    // multiplier, never below 0), the larger of the two curves' largest keys, or the upper constant.
    static float ValueOf(const MinMaxCurve& setting);
    // Start lifetime, plus the trail lifetime when trails are on, plus the duration; then each
    // sub-emitter in order: a death one adds its own lifetime, a birth one raises the total to its
    // own lifetime if that is longer.
    static float LifetimeOf(const ParticleSystem& system);
    // The first system on the node itself, then every system on every node below it.
    static std::vector<ParticleSystem*> SystemsOf(Transform& node);
};

} // namespace pelto
