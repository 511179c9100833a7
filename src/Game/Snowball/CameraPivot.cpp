/*
 * Places the camera rig between two points and blends its look-at node toward a target.
 * UpdatePosition only stores the points; LateUpdate applies them, after the frame's Update calls
 * have moved the ball.
 */
#include "Game/Snowball/CameraPivot.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Lib/Scene/ScreenExtensions.h"

namespace pelto {

void CameraPivot::UpdatePosition(Vector3 roadCenter, Vector3 snowball) {
    roadCenterPosition = roadCenter;
    snowballPosition = snowball;
}

void CameraPivot::Awake() {
    // A 1000 x 2000 screen that counts as narrow gives 2 / 1.7787, about 1.124, so a size of 60
    // becomes about 67.5 degrees.
    if (ScreenExtensions::IsNarrowScreen()) {
        // A taller screen shows the same width at a wider vertical angle.
        sizeMagnification =
            static_cast<float>(Screen::Height()) / static_cast<float>(Screen::Width()) / ReferenceAspect;
    }
    if (Transform* node = lookAtTransform.Get()) {
        defaultLocalRotation = node->localRotation();
    }
}

void CameraPivot::LateUpdate() {
    if (pelto::Camera* camera = mainCamera.Get()) {
        camera->SetFieldOfView(sizeMagnification * size);
    }
    transform().SetPosition(Vector3::Lerp(roadCenterPosition, snowballPosition, sideLerp * 0.5f));
    Transform* node = lookAtTransform.Get();
    Transform* target = lookAtTarget.Get();
    if (node && target) {
        const Transform* parent = node->parent();
        const Quaternion parentRotation = parent ? parent->rotation() : Quaternion::Identity();
        const Quaternion look =
            Quaternion::LookRotation(target->position() - node->position(), Vector3::Up());
        // The parent's inverse brings the world-space look into the parent's space, where the
        // default pose was recorded, so both ends of the blend share one frame.
        node->SetLocalRotation(
            Quaternion::Slerp(defaultLocalRotation, Quaternion::Inverse(parentRotation) * look, lookAtLerp));
    }
}

} // namespace pelto
