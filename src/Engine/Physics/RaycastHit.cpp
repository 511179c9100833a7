/*
 * Reaches the body and transform behind a hit through its collider reference, giving null once
 * that reference reads empty.
 */
#include "Engine/Physics/RaycastHit.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"

namespace pelto {

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

} // namespace pelto
