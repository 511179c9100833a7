#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/ColliderShape.h"

#include <cstdint>
#include <vector>

namespace pelto {

class Rigidbody;
struct ColliderSlot;

// The shape an object has in the physics world. It takes part while enabled on an active object.
// A collider belongs to the nearest Rigidbody on its object or above it and moves with it; without
// one it stays where its node puts it. A trigger reports what enters it and stops nothing.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);

    // The nearest Rigidbody on this object or an ancestor, or null.
    Rigidbody* attachedRigidbody() const;

    // The world-space box around the shape as it stands now.
    Bounds bounds() const;
    // The point of the shape nearest to `position`; `position` itself when it lies inside (on a
    // non-convex mesh, which has no inside, the nearest point of its surface).
    Vector3 ClosestPoint(Vector3 position) const;

    // The geometry in the node's frame with the node's current scale applied.
    virtual ColliderShape Shape() const = 0;
    // Moves whenever the geometry changes (size, centre, mesh, scale), so the world knows to rebuild.
    uint64_t shapeVersion() const { return shapeVersion_; }

    // Whether this collider passes through `other` (see Physics::IgnoreCollision).
    bool IgnoresCollisionWith(const Collider& other) const;
    // Both ways; undone by ignore = false or when either collider is destroyed.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Subclasses call this after every change of their geometry.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    uint64_t shapeVersion_ = 0;
    ColliderSlot* slot_ = nullptr;
    std::vector<Collider*> ignoring_;
};

} // namespace pelto
