/*
 * Renders a camera once into a temporary target and copies the pixels into a new texture that is
 * handed to the caller. Awake has to run first, because it looks up the camera the capture uses.
 */
#include "Lib/Device/CaptchaRenderTexture.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/RenderTexture.h"

#include <stdexcept>

namespace pelto {

void CaptchaRenderTexture::Awake() {
    cam = GetComponent<Camera>();
}

std::shared_ptr<Texture2D> CaptchaRenderTexture::CaptchaToTexture2D(int width, int height, int depth,
                                                                    bool linear, bool mipmap,
                                                                    TextureFormat format) {
    Camera* camera = cam.Get();
    if (!camera) {
        throw std::logic_error("CaptchaRenderTexture on '" + name() + "' has no camera");
    }
    auto target = std::make_shared<RenderTexture>(width, height, depth);
    camera->targetTexture = target;
    // The target must be attached before this call, since its pixels are read back right below.
    camera->Render();

    auto texture = std::make_shared<Texture2D>(target->width(), target->height());
    texture->format = format;
    texture->mipChain = mipmap;
    texture->linear = linear;
    // The target's whole picture, as the render left it in its pixels.
    std::vector<Color32> pixels = target->pixels()->GetPixels32();
    if (format == TextureFormat::RGB24) {
        for (Color32& p : pixels) {
            // RGB24 has no alpha channel, so whatever alpha the render left is replaced by fully
            // opaque.
            p.a = 255;
        }
    }
    texture->SetPixels32(pixels);

    // Back to the screen; the target is not kept.
    camera->targetTexture = nullptr;
    return texture;
}

} // namespace pelto
