/*
 * Estimates how long an effect plays from its settings, without running it. SystemsOf collects the
 * systems to measure, and LifetimeOf adds up one system's settings, using ValueOf to reduce each
 * curve or range to a single number and calling itself for sub-emitters.
 */
#include "Lib/Effects/ParticleLifetime.h"

#include "Engine/Particles/ParticleSystem.h"
#include "Lib/Extensions/AnimationCurveExtensions.h"
#include "Lib/Extensions/TransformExtensions.h"

#include <algorithm>

namespace pelto {

float ParticleLifetime::ValueOf(const MinMaxCurve& setting) {
    switch (setting.mode) {
    case ParticleSystemCurveMode::Constant:
        return setting.constant;
    case ParticleSystemCurveMode::Curve:
        return AnimationCurveExtensions::GetMax(setting.curve);
    case ParticleSystemCurveMode::TwoCurves:
        return std::max(AnimationCurveExtensions::GetMax(setting.curveMin),
                        AnimationCurveExtensions::GetMax(setting.curveMax));
    case ParticleSystemCurveMode::TwoConstants:
        return setting.constantMax;
    }
    return 0;
}

float ParticleLifetime::LifetimeOf(const ParticleSystem& system) {
    float t = ValueOf(system.main.startLifetime);
    if (system.trails.enabled) {
        t += ValueOf(system.trails.lifetime);
    }
    t += system.main.duration;
    if (system.subEmitters.enabled) {
        // The order of the sub-emitters matters. From a total of 5, a death one of 2 and then a
        // birth one of 6 give 7; with the birth one first the total becomes 6 and then 8.
        for (int i = 0; i < system.subEmitters.subEmittersCount(); ++i) {
            // A destroyed sub-emitter emits nothing, so it adds nothing.
            const ParticleSystem* sub = system.subEmitters.GetSubEmitterSystem(i);
            if (!sub) {
                continue;
            }
            // A death sub-emitter starts when a particle ends, so its time is added; a birth one
            // runs alongside, so only the longer time counts.
            switch (system.subEmitters.GetSubEmitterType(i)) {
            case ParticleSystemSubEmitterType::Death:
                t += LifetimeOf(*sub);
                break;
            case ParticleSystemSubEmitterType::Birth:
                t = std::max(t, LifetimeOf(*sub));
                break;
            default:
                break;
            }
        }
    }
    return t;
}

// The pointers are borrowed and hold good only while their systems exist.
std::vector<ParticleSystem*> ParticleLifetime::SystemsOf(Transform& node) {
    std::vector<ParticleSystem*> systems;
    TransformExtensions::FindComponent<ParticleSystem>(node,
                                                       [&](ParticleSystem& s) { systems.push_back(&s); });
    TransformExtensions::FindAllChildrensComponent<ParticleSystem>(
        node, [&](ParticleSystem& s) { systems.push_back(&s); });
    return systems;
}

} // namespace pelto
