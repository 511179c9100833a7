/*
 * Keeps a camera at an offset from a target, easing towards it and always looking at it. Start
 * derives the offset from height and distance, Update turns it by the held key and moves the
 * camera, and LateUpdate stores the resulting position, from which the next Update starts.
 */
#include "Game/Runner/CameraController.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Quaternion.h"

#include <algorithm>

namespace pelto {

void CameraController::Start() {
    // Height 3 and distance 5 give (0, 3, -5): above the target and behind it along z.
    offset = Vector3(0, offsetHeight, -offsetDistance);
    const SceneObject* target = cameraTarget.Get();
    lastPosition = (target ? target->transform().position() : Vector3()) + offset;
}

void CameraController::Update() {
    if (Input::GetKeyDown(KeyCode::F)) {
        following = !following;
    }
    if (Input::GetKey(KeyCode::Q)) {
        // Q wins when both keys are held.
        rotate = -1;
    } else if (Input::GetKey(KeyCode::E)) {
        rotate = 1;
    } else {
        rotate = 0;
    }
    const SceneObject* target = cameraTarget.Get();
    if (!target) {
        return;
    }
    const Vector3 targetPosition = target->transform().position();
    Transform& trn = transform();
    if (following) {
        // Turning about the up axis keeps the offset's height and length.
        offset = Quaternion::AngleAxis(rotate * rotateSpeed, Vector3::Up()) * offset;
        // With smoothing 5, a 0.02 s frame covers 0.1 of the way; a 0.5 s frame would give 2.5,
        // and the cap stops it at the goal instead of beyond it.
        const float t = std::min(smoothing * Time::DeltaTime(), 1.0f);
        const Vector3 goal = targetPosition + offset;
        trn.SetPosition(Vector3(lastPosition.x + (goal.x - lastPosition.x) * t,
                                lastPosition.y + (goal.y - lastPosition.y) * t,
                                lastPosition.z + (goal.z - lastPosition.z) * t));
    } else {
        // Holds the place but still turns to face the target below.
        trn.SetPosition(lastPosition);
    }
    trn.LookAt(targetPosition);
}

void CameraController::LateUpdate() {
    lastPosition = transform().position();
}

} // namespace pelto
