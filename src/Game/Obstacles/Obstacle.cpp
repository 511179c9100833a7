#include "Game/Obstacles/Obstacle.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace pelto {

void Obstacle::Start() {
    _collider = GetComponent<Collider>();
}

bool Obstacle::IsAlive() {
    return false;
}

void Obstacle::Remove() {
    if (Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
}

} // namespace pelto
