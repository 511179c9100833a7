/*
 * When it awakes, passes each collider found on its object and below it to the enclosing Road's
 * Collision, or does nothing without a Road.
 */
#include "Game/Snowball/SnowFreeArea.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Game/Snowball/Road.h"

namespace pelto {

void SnowFreeArea::Awake() {
    Road* road = gameObject().GetComponentInParent<Road>();
    if (!road) {
        return;
    }
    for (Collider* collider : gameObject().GetComponentsInChildren<Collider>(true)) {
        road->Collision(*collider);
    }
}

} // namespace pelto
