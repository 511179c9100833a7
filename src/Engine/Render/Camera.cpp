/*
 * Holds a camera's settings and derives its viewport, matrices and depth texture from them on
 * request. The setters keep bad numbers out, and the calculations rely on that: the projection and
 * LinearEyeDepth both need 0 < near < far. Enabling a camera enters it in the engine's drawable
 * registry, which is where allCameras and main look for it. Drawing itself is left to a callback
 * held in the engine's render state.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/DrawableRegistry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

void Camera::SetFieldOfView(float degrees) {
    // NaN would pass through the clamp unchanged. Infinity needs no test, since it clamps to a
    // limit.
    if (std::isnan(degrees)) {
        return;
    }
    fieldOfView_ = std::clamp(degrees, MinFieldOfView, MaxFieldOfView);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane) || nearPlane <= 0 || farPlane <= nearPlane) {
        throw std::invalid_argument("clip planes need 0 < near < far");
    }
    near_ = nearPlane;
    far_ = farPlane;
}

void Camera::SetDepth(float value) {
    if (std::isfinite(value)) {
        depth_ = value;
    }
}

void Camera::SetRect(Rect normalized) {
    if (!std::isfinite(normalized.x) || !std::isfinite(normalized.y) || !std::isfinite(normalized.width) ||
        !std::isfinite(normalized.height)) {
        return;
    }
    // The far edges are clamped from the near ones up, so a rectangle wholly off screen becomes
    // empty rather than negative. With x -0.25 and width 0.5, the edges -0.25 and 0.25 become 0
    // and 0.25, leaving width 0.25.
    const float x0 = std::clamp(normalized.xMin(), 0.0f, 1.0f);
    const float y0 = std::clamp(normalized.yMin(), 0.0f, 1.0f);
    const float x1 = std::clamp(normalized.xMax(), x0, 1.0f);
    const float y1 = std::clamp(normalized.yMax(), y0, 1.0f);
    rect_ = Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::Width());
    const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::Height());
    return Rect(rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty viewport would otherwise divide by zero and spoil the projection matrix.
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

std::shared_ptr<RenderTexture> Camera::depthTexture() const {
    if (depthTextureMode != DepthTextureMode::Depth) {
        // Lets go of this camera's hold; the texture lives on while others share it.
        depthTexture_.reset();
        return nullptr;
    }
    const Rect r = pixelRect();
    // Rounded to whole pixels and kept at 1 or more, so an empty viewport still gets a valid
    // texture.
    const int w = std::clamp(static_cast<int>(std::lround(r.width)), 1, Texture2D::MaxDimension);
    const int h = std::clamp(static_cast<int>(std::lround(r.height)), 1, Texture2D::MaxDimension);
    if (!depthTexture_ || depthTexture_->width() != w || depthTexture_->height() != h) {
        depthTexture_ = std::make_shared<RenderTexture>(w, h, 24, RenderTextureFormat::Depth);
        depthTexture_->useMipMap = false;
    }
    return depthTexture_;
}

float Camera::LinearEyeDepth(float depth) const {
    // Inverts the perspective projection's depth, from [0, 1] back to the distance along the view.
    const float d = std::clamp(depth, 0.0f, 1.0f);
    // The divisor runs from far at 0 down to near at 1, so it never reaches zero. With near 0.3
    // and far 1000, depth 0 gives 0.3, depth 1 gives 1000, and 0.5 gives only about 0.6, as most
    // of the range is spent close to the camera.
    return near_ * far_ / (far_ - d * (far_ - near_));
}

void Camera::CopyFrom(const Camera& other) {
    fieldOfView_ = other.fieldOfView_;
    near_ = other.near_;
    far_ = other.far_;
    depth_ = other.depth_;
    rect_ = other.rect_;
    backgroundColor = other.backgroundColor;
    // Shares the picture rather than duplicating it, so both cameras then draw into the same
    // target.
    targetTexture = other.targetTexture;
    cullingMask = other.cullingMask;
}

void Camera::Render() {
    RenderState& render = engine().render();
    if (render.renderCamera) {
        render.renderCamera(*this);
    }
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return out;
    }
    for (DrawableRegistry::Entry& e : engine->render().drawables.Ordered()) {
        if (e.kind == DrawableKind::Camera) {
            // The cast relies on the kind that OnEnable registers together with the component.
            out.push_back(static_cast<Camera*>(e.component));
        }
    }
    return out;
}

Camera* Camera::main() {
    // Builds the whole list on each call, so a caller needing the camera repeatedly does better to
    // keep the result for the moment.
    for (Camera* c : allCameras()) {
        if (c->gameObject().tag == "MainCamera") {
            return c;
        }
    }
    return nullptr;
}

void Camera::OnEnable() {
    DrawableRegistry::Enter(*this, DrawableKind::Camera);
}

void Camera::OnDisable() {
    DrawableRegistry::Leave(*this);
}

} // namespace pelto
