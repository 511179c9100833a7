/*
 * Looks the other collider up through its Ref at each call, so a stored Collision can outlive that
 * collider.
 */
#include "Engine/Physics/Collision.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace pelto {

SceneObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

} // namespace pelto
