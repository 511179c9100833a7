#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Cameras/PipelineStage.h"
#include "Engine/Core/Behaviour.h"

namespace pelto {

class VirtualCamera;

// A hook on the virtual camera of the same object: while enabled, it is called after each pipeline
// stage and may change the state in place (lock an axis, clamp a height).
class VirtualCameraExtension : public Behaviour {
public:
    virtual void PostPipelineStageCallback(VirtualCamera& vcam, PipelineStage stage, CameraState& state,
                                           float deltaTime) = 0;
};

} // namespace pelto
