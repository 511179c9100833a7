#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/RagdollPart.h"

#include <span>
#include <vector>

namespace pelto {

class Collider;
class Joint;
class Rigidbody;
class Transform;

// Rigid bodies on a figure's bones, held together by joints. While alive the bodies are kinematic
// and follow the animated bones (and push what they meet); once limp they fall under physics and
// the bones follow them. The parts of one ragdoll never collide with each other: joined parts would
// fight at every joint, and the limbs are thin enough that passing through the torso goes unseen.
class Ragdoll : public Behaviour {
public:
    // Bodies, colliders and joints on the parts' bones, kinematic to start with. Throws
    // std::invalid_argument (and builds nothing) for a missing bone, a bone used twice or already
    // carrying a body, a parent that is not an earlier part, or a mass or size that is not positive
    // and finite. A ragdoll is built once.
    void Build(std::span<const RagdollPart> parts);
    // The 11 bodies of a standing figure (Hips, Spine, Head, UpperArm/LowerArm/UpperLeg/LowerLeg .L
    // and .R under `figure`, each found by name), sized from the bones' lengths: boxes for hips and
    // chest, capsules for the head and limbs; character joints at the hips, shoulders, neck and spine,
    // hinges at the elbows and knees; 18 mass units in all. Where a SkinnedMeshRenderer under
    // `figure` moves these bones, each shape is sized from the skin at rest instead: from the
    // vertices its bone carries at least half of (or most of), a hand's and a foot's with the forearm
    // and shin, so the body lies on the floor as it is drawn; each size stays between half and four
    // times the bones' own. Throws std::invalid_argument naming the bones it cannot find. The bones
    // stand as a figure at rest does: y up, facing +z, arms and legs hanging along -y.
    void BuildHumanoid(Transform& figure);

    // false: kinematic, following the animation; true: dynamic and limp, from the pose it has now.
    void SetActive(bool limp);
    bool isLimp() const { return limp_; }

    const std::vector<Ref<Rigidbody>>& bodies() const { return bodies_; }
    const std::vector<Ref<Collider>>& colliders() const { return colliders_; }
    // joints()[i] holds bodies()[i + 1] to its parent part.
    const std::vector<Ref<Joint>>& joints() const { return joints_; }
    float totalMass() const;

    void FixedUpdate() override;

private:
    struct Placement {
        Vector3 position;
        Quaternion rotation;
    };

    // Whether every part has stayed near where it lay for a while, trembling or not.
    bool StayedPut();

    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<Joint>> joints_;
    bool limp_ = false;
    float settled_ = 0;            // how long the limp body has been nearly still
    bool rested_ = false;          // put to sleep once, and not moved hard since
    std::vector<Placement> still_; // where each part lay when it last moved on
    float stillFor_ = 0;
};

} // namespace pelto
