/*
 * Measures the effect once in Awake and starts a wait of that length on every enable, using the
 * same interval each time.
 */
#include "Lib/Effects/ParticleDisabler.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Lib/Effects/ParticleLifetime.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>

namespace pelto {

void ParticleDisabler::Awake() {
    for (ParticleSystem* system : ParticleLifetime::SystemsOf(transform())) {
        float t = ParticleLifetime::ValueOf(system->main.startLifetime);
        if (system->trails.enabled) {
            t += ParticleLifetime::ValueOf(system->trails.lifetime);
        }
        t += system->main.duration;
        // A larger interval set beforehand stands as a minimum. Start lifetime 2, trail lifetime 1
        // and duration 3 give 6.
        interval = std::max(interval, t);
    }
}

void ParticleDisabler::OnEnable() {
    // Deactivating the object ends this wait with it.
    TimedCallExtensions::CallWaitForSeconds(*this, interval, [this] { gameObject().SetActive(false); });
}

} // namespace pelto
