/*
 * Finds the longest start lifetime in Awake, then on every enable waits that long and invokes
 * onEnd. The handle kept by OnEnable lets OnDisable cancel the wait, so an effect disabled early
 * leaves the event unfired. Trails, duration and sub-emitters do not lengthen the wait.
 */
#include "Lib/Effects/ParticleEventReceiver.h"

#include "Engine/Particles/ParticleSystem.h"
#include "Lib/Effects/ParticleLifetime.h"
#include "Lib/Extensions/AnimationCurveExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>

namespace pelto {

void ParticleEventReceiver::Awake() {
    for (ParticleSystem* system : ParticleLifetime::SystemsOf(transform())) {
        const MinMaxCurve& life = system->main.startLifetime;
        // Unlike the other helpers, both ends of a two-constant setting count here.
        switch (life.mode) {
        case ParticleSystemCurveMode::Constant:
            interval = std::max(interval, life.constant);
            break;
        case ParticleSystemCurveMode::Curve:
            interval = std::max(interval, AnimationCurveExtensions::GetMax(life.curve));
            break;
        case ParticleSystemCurveMode::TwoCurves:
            interval = std::max({interval, AnimationCurveExtensions::GetMax(life.curveMin),
                                 AnimationCurveExtensions::GetMax(life.curveMax)});
            break;
        // With constantMin 3 and constantMax 2 this gives 3, where ParticleLifetime::ValueOf would
        // give 2.
        case ParticleSystemCurveMode::TwoConstants:
            interval = std::max({interval, life.constantMin, life.constantMax});
            break;
        default:
            break;
        }
    }
}

// Each enable starts a full wait from zero; time spent before a disable is not carried over.
void ParticleEventReceiver::OnEnable() {
    waitHandle = TimedCallExtensions::CallWaitForSeconds(*this, interval, [this] { onEnd.Invoke(); });
}

void ParticleEventReceiver::OnDisable() {
    TimedCallExtensions::SafeStopRoutine(*this, waitHandle);
}

} // namespace pelto
