#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class SceneObject;

// A follow camera steered from the keyboard, for looking around a stage while building it: F stops
// and resumes following, Q and E turn the view about the target.
class CameraController : public Behaviour {
public:
    Ref<SceneObject> cameraTarget;
    // Degrees per frame while a turn key is held.
    float rotateSpeed = 0;
    // -1, 0 or 1.
    float rotate = 0;
    float offsetDistance = 0;
    float offsetHeight = 0;
    // Follow rate per second.
    float smoothing = 0;
    // The camera's place relative to the target.
    Vector3 offset;
    bool following = true;
    // Where the camera stood at the end of the last frame.
    Vector3 lastPosition;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

} // namespace pelto
