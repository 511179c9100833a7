#pragma once

#include "Engine/Cameras/VirtualCameraExtension.h"

namespace pelto {

// Keeps a virtual camera on the plane x = m_XPosition, the line the stage is laid out along: after
// the camera is placed, its x is replaced; its aim and the other axes stay as they are.
class LockCameraX : public VirtualCameraExtension {
public:
    float m_XPosition = 0;

    void PostPipelineStageCallback(VirtualCamera& vcam, PipelineStage stage, CameraState& state,
                                   float deltaTime) override;
};

} // namespace pelto
