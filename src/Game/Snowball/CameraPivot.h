#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class Animator;
class Camera;
class Transform;

// The stage's camera rig. It stands between the road's centre line and the ball, widens the camera's
// view on screens taller than 16:9, and can turn its look-at node toward a target (the pins after the
// shot). The stage turns the rig itself; the rig's animations move sideLerp and lookAtLerp.
class CameraPivot : public Behaviour {
public:
    // Base vertical field of view, degrees.
    float size = 60;
    // How far from the road centre toward the ball the rig stands (times 0.5).
    float sideLerp = 1;
    // Weight of the turn toward lookAtTarget; 0 keeps the default pose.
    float lookAtLerp = 0;
    Ref<pelto::Camera> mainCamera;
    Ref<pelto::Animator> animator;
    Ref<Transform> lookAtTransform;
    float sizeMagnification = 1;
    Vector3 roadCenterPosition;
    Vector3 snowballPosition;
    Quaternion defaultLocalRotation;
    Ref<Transform> lookAtTarget;

    // Height over width of the 750 x 1334 screen the view was framed for.
    static constexpr float ReferenceAspect = 1.7786666f;

    pelto::Camera* Camera() const { return mainCamera.Get(); }
    pelto::Animator* Animator() const { return animator.Get(); }
    void LookAtTarget(Transform* target) { lookAtTarget = target; }

    void UpdatePosition(Vector3 roadCenter, Vector3 snowball);

    void Awake() override;
    void LateUpdate() override;
};

} // namespace pelto
