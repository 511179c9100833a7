#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

#include <cstdint>
#include <limits>

namespace pelto {

class Rigidbody;
struct JointSlot;

// Holds the Rigidbody on this object to `connectedBody` (or to its place in the world when that is
// null). The joint takes hold while it is enabled and both bodies are in the world; the pose the two
// bodies have then is its rest pose, from which its angles are measured. It lets go for good when a
// connected body is destroyed, and when the force or torque it carries in a step exceeds breakForce
// or breakTorque (newtons, newton-metres; infinite by default, so it never breaks).
//
// Its frame sits at `anchor` (in this node's frame, scaled with it) with its first axis along `axis`
// and its second along secondaryAxis() (perpendicular to the first), both in this node's frame.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 axis = Vector3::Right();
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    // Whether the two bodies still collide with each other.
    bool enableCollision = false;

    bool broken() const { return broken_; }
    // Whether the joint holds its bodies now (made, not broken, both bodies there).
    bool holding() const;

    // The joint's frame in this node's frame: `anchor` scaled, and the turn taking x to `axis` and y
    // to secondaryAxis().
    Vector3 ScaledAnchor() const;
    Quaternion FrameRotation() const;
    // The rotation of this side's frame relative to the connected side's, identity at rest; identity
    // while the joint has not taken hold.
    Quaternion RelativeRotation() const;
    // Where the two sides' anchors stand in the world now (equal while the joint holds perfectly).
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Joint() = default;
    // The frame's second axis; the first one's perpendicular nearest to y (or z) unless a kind chooses.
    virtual Vector3 secondaryAxis() const;

private:
    friend class PhysicsWorld;

    // Captured when the joint takes hold: the joint's frame in the connected node's frame (or the
    // world's).
    bool captured_ = false;
    bool toWorld_ = true;
    Vector3 connectedAnchor_;
    Quaternion connectedRotation_;
    bool broken_ = false;
    bool released_ = false; // its connected body went away
    JointSlot* slot_ = nullptr;
};

} // namespace pelto
