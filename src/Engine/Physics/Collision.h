#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/ContactPoint.h"

#include <vector>

namespace pelto {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// A contact that began this physics step, as one side sees it: the other collider, its body (empty
// for a collider without one) and how fast the two met.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // The other body's velocity minus this side's, both as they were before the step.
    Vector3 relativeVelocity;
    // The total impulse the step applied to resolve the contact, as this side received it.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    // The other side's object and node; null once the other collider has been destroyed.
    SceneObject* gameObject() const;
    Transform* transform() const;
};

} // namespace pelto
