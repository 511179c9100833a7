#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraOutline.h"
#include "Engine/Render/RenderTexture.h"

#include <memory>

namespace pelto {

// Placed on a camera: draws a soft `color` halo around every mesh on the `outlineLayer` layers. A mask
// camera made as a child ("OutlineRendererTextureCamera", never drawn by the frame itself) copies the
// camera's settings each frame and sees only those layers; the renderer draws them flat into its
// one-channel mask, blurs it down then across, and lays the halo over the camera's picture. The
// mask is `downsample` times smaller than the picture each way, which keeps the halo cheap; with
// nothing on the layers no pass runs at all.
class OutlineFilter : public Behaviour {
public:
    Color color = Color::White();
    // Blur spread: 1 is one pixel per pass direction on a picture 1920 pixels high, in proportion on
    // others.
    float width = 1;
    // How far the halo is cut back over the objects themselves (1: only the rim shows).
    float cutOut = 0;
    // Layer mask of the outlined objects.
    int outlineLayer = 0;
    // Picture pixels per mask pixel each way; read each frame, at least 1.
    int downsample = 2;

    Ref<Camera> _camera;
    Ref<Camera> renderTextureCamera;

    // The blur step per pass in the picture's pixels: direction length `width` × height / 1920.
    static float BlurOffset(float width, float sourceHeight);

    // What the renderer draws from (the mask camera and the textures); for tests and tools.
    const CameraOutline& outline() const { return *outline_; }

    // Logs an error and stays idle on an object without a camera.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Detach();

    std::shared_ptr<CameraOutline> outline_ = std::make_shared<CameraOutline>();
    std::shared_ptr<RenderTexture> maskTexture_;
};

} // namespace pelto
