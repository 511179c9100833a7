/*
 * Measures the effect once in Start, waits that long, then runs the callback and destroys the
 * object. Later changes to the systems do not move the wait, and with no systems it is zero.
 */
#include "Lib/Effects/ParticleDestroyer.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Lib/Effects/ParticleLifetime.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>

namespace pelto {

ParticleDestroyer::ParticleDestroyer() : callback(ActionExtensions::EmptyAction()) {}

void ParticleDestroyer::SetCallback(std::function<void()> cb) {
    callback = cb ? std::move(cb) : ActionExtensions::EmptyAction();
}

void ParticleDestroyer::Start() {
    float lifetime = 0;
    for (ParticleSystem* system : ParticleLifetime::SystemsOf(transform())) {
        lifetime = std::max(lifetime, ParticleLifetime::LifetimeOf(*system));
    }
    TimedCallExtensions::CallWaitForSeconds(*this, lifetime, [this] {
        // The field is public and may be emptied without SetCallback; calling an empty
        // std::function throws.
        if (callback) {
            callback();
        }
        Destroy(gameObject());
    });
}

} // namespace pelto
