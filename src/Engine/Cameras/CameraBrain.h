#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class VirtualCamera;

// Sits on the real camera's object and moves it to the live virtual camera. It works in the frame's
// Cameras step, after every LateUpdate (so targets have moved) and before rendering. When the live
// camera changes it blends from the previous one over defaultBlend seconds of scaled time (ease in
// and out) in position, rotation and field of view; 0 cuts. With no enabled virtual camera the real
// camera is left alone.
class CameraBrain : public Behaviour {
public:
    float defaultBlend = 2;

    VirtualCamera* activeVirtualCamera() const { return live_.Get(); }
    bool isBlending() const { return blending_; }
    // What the brain last wrote to the camera.
    const CameraState& output() const { return output_; }

    // One step of the brain; the frame calls it while the brain is enabled.
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(const CameraState& state);

    int hookId_ = 0;
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    CameraState fromState_{};
    CameraState output_{};
    bool hasOutput_ = false;
    bool blending_ = false;
    double blendSeconds_ = 0;
    double blendElapsed_ = 0;
};

} // namespace pelto
