/*
 * Copies sortingOrder onto the particle renderer of the same node. Awake goes through OnValidate,
 * so both share one lookup, and a missing renderer only logs a warning.
 */
#include "Lib/Effects/ParticleSystemSortingOrder.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystemRenderer.h"

namespace pelto {

void ParticleSystemSortingOrder::Awake() {
    OnValidate();
}

void ParticleSystemSortingOrder::OnValidate() {
    if (auto* renderer = GetComponent<ParticleSystemRenderer>()) {
        renderer->sortingOrder = sortingOrder;
    } else {
        Log::Warningf("ParticleSystemSortingOrder on \"{}\" has no particle renderer to order", name());
    }
}

} // namespace pelto
