/*
 * Prepares the mask camera, textures and numbers that the halo's pass reads from one shared
 * CameraOutline. Awake makes the mask camera, OnEnable adds the outline to the camera's list, and
 * disabling or destroying takes it out again. LateUpdate refreshes the settings and replaces
 * textures whose size has changed.
 */
#include "Lib/Effects/OutlineFilter.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"

#include <algorithm>

namespace pelto {

namespace {

// Keeps the texture while it already has the size, else makes one.
void Fit(std::shared_ptr<RenderTexture>& texture, int width, int height, int depth) {
    // Depth is not compared, so each texture slot must be asked for with the same depth every
    // time.
    if (texture && texture->width() == width && texture->height() == height) {
        return;
    }
    texture = std::make_shared<RenderTexture>(width, height, depth, RenderTextureFormat::R8);
    texture->useMipMap = false;
}

} // namespace

// A width of 2 on a picture 960 pixels high gives 1.
float OutlineFilter::BlurOffset(float width, float sourceHeight) {
    return width * sourceHeight / 1920.0f;
}

void OutlineFilter::Awake() {
    _camera = gameObject().GetComponent<Camera>();
    if (!_camera) {
        Log::Errorf("OutlineFilter on '{}' needs a camera on the same object", gameObject().name);
        return;
    }
    SceneObject& child = SceneObject::Create("OutlineRendererTextureCamera", &transform());
    child.transform().SetLocalPosition(Vector3::Zero());
    Camera& mask = child.AddComponent<Camera>();
    // Drawn only by the halo's pass, never as a camera of the frame.
    mask.SetEnabled(false);
    renderTextureCamera = mask;
    outline_->maskCamera = renderTextureCamera;
}

void OutlineFilter::OnEnable() {
    if (Camera* camera = _camera.Get()) {
        camera->outlines.push_back(outline_);
    }
}

void OutlineFilter::OnDisable() {
    Detach();
}

void OutlineFilter::OnDestroy() {
    Detach();
}

// Runs on both disable and destroy; the second call finds nothing left to erase.
void OutlineFilter::Detach() {
    if (Camera* camera = _camera.Get()) {
        std::erase(camera->outlines, outline_);
    }
}

void OutlineFilter::LateUpdate() {
    Camera* camera = _camera.Get();
    Camera* mask = renderTextureCamera.Get();
    if (!camera || !mask) {
        return;
    }
    // The copy comes first so that the mask's own background, layers and target, set after it,
    // replace the copied ones.
    mask->CopyFrom(*camera);
    mask->backgroundColor = Color::Black();
    mask->cullingMask = outlineLayer;
    // The camera's whole target at a reduced size; the camera's rectangle within it stays as it is.
    const int fullWidth = camera->targetTexture ? camera->targetTexture->width() : Screen::Width();
    const int fullHeight = camera->targetTexture ? camera->targetTexture->height() : Screen::Height();
    const int step = std::max(1, downsample);
    // Rounds up, so 1081 pixels at a step of 2 give 541 and the odd last row is still covered.
    const int w = std::clamp((fullWidth + step - 1) / step, 1, Texture2D::MaxDimension);
    const int h = std::clamp((fullHeight + step - 1) / step, 1, Texture2D::MaxDimension);
    Fit(maskTexture_, w, h, 16);
    mask->targetTexture = maskTexture_;
    Fit(outline_->blurred[0], w, h, 0);
    Fit(outline_->blurred[1], w, h, 0);
    outline_->color = color;
    outline_->cutOut = cutOut;
    // Takes the full height, not the reduced one, so the spread does not change with downsample.
    outline_->spread = BlurOffset(width, static_cast<float>(fullHeight));
}

} // namespace pelto
