/*
 * At Start, sets the depth texture mode of the camera on the same object, replacing the mode it
 * had before.
 */
#include "Lib/Effects/TurnOnDepthBuffer.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"

namespace pelto {

void TurnOnDepthBuffer::Start() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        Log::Error("TurnOnDepthBuffer on '" + name() + "' has no camera on its object");
        return;
    }
    camera->depthTextureMode = DepthTextureMode::Depth;
}

} // namespace pelto
