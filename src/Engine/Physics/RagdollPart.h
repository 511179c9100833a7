#pragma once

#include "Engine/Math/Vector3.h"

namespace pelto {

class Transform;

// One body of a ragdoll: the bone it rides on, the shape around it and how it hangs from its parent
// part. Everything is in the bone's own frame; angles in degrees, from the pose the bones have when
// the ragdoll is built.
struct RagdollPart {
    enum class Shape { Capsule, Box };
    enum class JointKind { Character, Hinge, Fixed };

    Transform* bone = nullptr;
    // Index of the part it hangs from (an earlier one), or -1 for the root, which hangs from nothing.
    int parent = -1;

    Shape shape = Shape::Capsule;
    Vector3 center;
    // A capsule: its radius, its length from cap to cap and the axis it runs along (0 x, 1 y, 2 z).
    float radius = 0.05f;
    float height = 0.3f;
    int direction = 1;
    // A box: its size.
    Vector3 size{0.2f, 0.2f, 0.2f};
    float mass = 1;

    JointKind joint = JointKind::Character;
    // Where the joint sits (the bone's origin, its pivot, unless told).
    Vector3 anchor;
    Vector3 axis = Vector3::Right();
    Vector3 swingAxis = Vector3::Up();
    float lowTwistLimit = -20;
    float highTwistLimit = 20;
    float swing1Limit = 30;
    float swing2Limit = 30;
    float minAngle = 0;
    float maxAngle = 90;
};

} // namespace pelto
