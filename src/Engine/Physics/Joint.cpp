/*
 * Works out a joint's frame, relative turn and anchors from the node poses and from what was
 * captured when it took hold. FrameRotation() builds on secondaryAxis(), which subclasses may
 * override, and RelativeRotation() compares that frame with the connected side's. Enabling adds
 * the joint to the world; disabling or destroying detaches it.
 */
#include "Engine/Physics/Joint.h"

#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <cmath>

namespace pelto {

Joint::~Joint() {
    if (slot_) {
        PhysicsWorld::Detach(*this);
    }
}

bool Joint::holding() const {
    return slot_ && PhysicsWorld::Holds(*this);
}

Vector3 Joint::secondaryAxis() const {
    const Vector3 a = axis.Normalized();
    // The perpendicular nearest to y, or to z when the axis runs along y.
    Vector3 hint = std::abs(Vector3::Dot(a, Vector3::Up())) < 0.9f ? Vector3::Up() : Vector3::Forward();
    // Removing the part of the hint along the axis leaves a perpendicular. The 0.9 test keeps that
    // remainder well away from zero length.
    return (hint - a * Vector3::Dot(hint, a)).Normalized();
}

Vector3 Joint::ScaledAnchor() const {
    return Vector3::Scale(anchor, transform().lossyScale());
}

Quaternion Joint::FrameRotation() const {
    Vector3 x = axis.Normalized();
    if (x.SqrMagnitude() == 0) {
        x = Vector3::Right();
    }
    Vector3 y = secondaryAxis();
    // An override may return an axis that is not perpendicular, as CharacterJoint does with
    // swingAxis, so it is straightened here.
    y = y - x * Vector3::Dot(y, x);
    if (y.SqrMagnitude() < 1e-8f) {
        // The chosen second axis runs along the first: any perpendicular will do.
        Vector3 hint = std::abs(x.y) < 0.9f ? Vector3::Up() : Vector3::Forward();
        y = hint - x * Vector3::Dot(hint, x);
    }
    y = y.Normalized();
    // z = x cross y serves as forward and y as up, which makes the frame's x come out along
    // `axis`.
    return Quaternion::LookRotation(Vector3::Cross(x, y), y);
}

Quaternion Joint::RelativeRotation() const {
    if (!captured_) {
        return Quaternion::Identity();
    }
    Quaternion connected = connectedRotation_;
    if (!toWorld_) {
        Rigidbody* other = connectedBody.Get();
        if (!other) {
            return Quaternion::Identity();
        }
        // Without toWorld_ the captured rotation is relative to the other body, so that body's
        // present rotation brings it into the world.
        connected = other->transform().rotation() * connected;
    }
    return Quaternion::Normalize(Quaternion::Inverse(connected) * (transform().rotation() * FrameRotation()));
}

Vector3 Joint::WorldAnchor() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ScaledAnchor();
}

Vector3 Joint::ConnectedWorldAnchor() const {
    // Answering this side's own anchor makes the gap between the two anchors zero while nothing is
    // held.
    if (!captured_) {
        return WorldAnchor();
    }
    if (toWorld_) {
        return connectedAnchor_;
    }
    Rigidbody* other = connectedBody.Get();
    if (!other) {
        return WorldAnchor();
    }
    const Transform& t = other->transform();
    return t.position() + t.rotation() * connectedAnchor_;
}

void Joint::OnEnable() {
    PhysicsWorld::Of(engine()).Add(*this);
}

void Joint::OnDisable() {
    PhysicsWorld::Detach(*this);
}

} // namespace pelto
