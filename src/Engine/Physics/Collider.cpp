/*
 * Ties a collider to the physics world: enabling adds it, disabling or destroying detaches it, and
 * a geometry change raises the version and then notifies the world. Ignored pairs are listed on
 * both sides. World-space queries pass the current shape and the node's pose to ShapeMath.
 */
#include "Engine/Physics/Collider.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/ShapeMath.h"

#include <algorithm>

namespace pelto {

Collider::~Collider() {
    // Partners hold raw pointers back to this collider, which would dangle if they stayed.
    for (Collider* other : ignoring_) {
        std::erase(other->ignoring_, this);
    }
    if (slot_) {
        PhysicsWorld::Detach(*this);
    }
}

bool Collider::IgnoresCollisionWith(const Collider& other) const {
    return !ignoring_.empty() && std::find(ignoring_.begin(), ignoring_.end(), &other) != ignoring_.end();
}

void Collider::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    if (!ignore) {
        std::erase(a.ignoring_, &b);
        std::erase(b.ignoring_, &a);
        return;
    }
    // Both lists change together, so checking one side is enough. A repeated call adds no
    // duplicate and does not notify the world again.
    if (!a.IgnoresCollisionWith(b)) {
        a.ignoring_.push_back(&b);
        b.ignoring_.push_back(&a);
        PhysicsWorld::PairIgnored(a, b);
    }
}

void Collider::SetIsTrigger(bool value) {
    // Setting the same value again leaves the version alone, so it asks for no rebuild.
    if (value != isTrigger_) {
        isTrigger_ = value;
        ShapeChanged();
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    return ShapeMath::WorldBounds(Shape(), t.position(), t.rotation());
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rotation = t.rotation();
    return ShapeMath::ClosestPointInWorld(Shape(), origin, rotation, Quaternion::Inverse(rotation), position);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(engine()).Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld::Detach(*this);
}

void Collider::ShapeChanged() {
    ++shapeVersion_;
    PhysicsWorld::ShapeChanged(*this);
}

} // namespace pelto
