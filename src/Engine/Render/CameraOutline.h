#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/RenderTexture.h"

#include <memory>

namespace pelto {

class Camera;

// A soft coloured halo a camera draws over its picture, around the meshes (skinned ones too) that
// `maskCamera` sees. After the camera has drawn, the renderer draws those meshes flat white into the
// mask camera's target (black elsewhere), blurs the mask down the picture then across it into
// `blurred[0]` and `blurred[1]`, and lays `color` over the picture where the blurred mask is, scaled
// by its alpha. Where the unblurred mask is, the halo is cut back by `cutOut` (1: only the rim around
// the objects shows). Nothing is drawn while no mesh on the mask camera's layers is in view; while
// none of them, the view, the textures and the spread change (and no CPU copy is asked for), the last
// blurred mask is laid over again without drawing the mask or the blurs.
struct CameraOutline {
    // A camera that is not enabled (the frame never draws it itself): its view, culling mask and
    // target (the mask) are used. Without one, or without a target, there is no halo.
    Ref<Camera> maskCamera;
    // Same size as the mask; without them there is no halo.
    std::shared_ptr<RenderTexture> blurred[2];
    Color color = Color::White();
    // Blur step in pixels of the camera's picture, one per pass direction (the mask may be smaller).
    float spread = 1;
    float cutOut = 0;
};

} // namespace pelto
