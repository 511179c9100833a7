/*
 * Overwrites the camera's x once the Body stage has placed it; a callback for another stage
 * changes nothing.
 */
#include "Game/Runner/LockCameraX.h"

#include "Engine/Cameras/CameraState.h"
#include "Engine/Cameras/PipelineStage.h"

namespace pelto {

void LockCameraX::PostPipelineStageCallback(VirtualCamera& /*vcam*/, PipelineStage stage, CameraState& state,
                                            float /*deltaTime*/) {
    if (stage == PipelineStage::Body) {
        state.position.x = m_XPosition;
    }
}

} // namespace pelto
