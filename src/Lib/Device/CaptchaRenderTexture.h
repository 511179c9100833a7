#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Render/TextureFormat.h"

#include <memory>

namespace pelto {

// Takes a picture of what its camera sees: renders the camera once into an offscreen target and
// hands the picture back as a readable texture (a snapshot to show inside the game, say).
class CaptchaRenderTexture : public Behaviour {
public:
    // The camera on the same object, taken when the component is created.
    Ref<Camera> cam;

    void Awake() override;

    // A new width x height texture of the camera's view, drawn with a depth buffer of `depth` bits.
    // Headless without a renderer the picture stays transparent black. Throws std::logic_error when
    // the object has no camera, std::invalid_argument for a size or depth out of range.
    std::shared_ptr<Texture2D> CaptchaToTexture2D(int width, int height, int depth, bool linear, bool mipmap,
                                                  TextureFormat format);
};

} // namespace pelto
