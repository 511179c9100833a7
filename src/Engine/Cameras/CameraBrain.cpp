/*
 * Drives its object's transform and field of view from the virtual cameras. Each step updates the
 * enabled ones, picks the live one, starts or advances a blend, and writes a single state. The
 * updates come first because the blend reads the cameras' stored states. The last written state is
 * kept as the starting point for the next blend.
 */
#include "Engine/Cameras/CameraBrain.h"

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Camera.h"

#include <cmath>
#include <vector>

namespace pelto {

namespace {

// The smoothstep curve starts and ends at zero speed: t 0.25 gives 0.15625, and t 0.5 gives 0.5.
CameraState Blend(const CameraState& a, const CameraState& b, float t) {
    float eased = t * t * (3 - 2 * t);
    return {Vector3::LerpUnclamped(a.position, b.position, eased),
            Quaternion::Slerp(a.rotation, b.rotation, eased),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * eased};
}

} // namespace

void CameraBrain::OnEnable() {
    // Id 0 stands for no hook, so enabling twice cannot register the step twice.
    if (hookId_ == 0) {
        hookId_ = engine().AddHook(FramePhase::Cameras,
                                   [this] { ManualUpdate(static_cast<float>(engine().time().delta)); });
    }
}

void CameraBrain::OnDisable() {
    if (hookId_ != 0) {
        engine().RemoveHook(hookId_);
        hookId_ = 0;
    }
}

void CameraBrain::ManualUpdate(float deltaTime) {
    // A copy: an extension may enable or disable cameras while they update.
    const std::vector<VirtualCamera*> cameras = VirtualCamera::Enabled(engine());
    for (VirtualCamera* v : cameras) {
        v->UpdateState(deltaTime);
    }
    VirtualCamera* next = VirtualCamera::Live(engine());
    if (!next) {
        // output_ is kept, so with a positive defaultBlend a camera that goes live later blends
        // from the last written pose.
        live_.Reset();
        blending_ = false;
        return;
    }
    if (next != live_.Get()) {
        if (hasOutput_ && defaultBlend > 0 && std::isfinite(defaultBlend)) {
            // Mid-blend, the new blend starts from where the camera is, not from either end.
            from_ = blending_ ? Ref<VirtualCamera>() : live_;
            // With from_ empty this snapshot stays the start of the blend; otherwise it is
            // refreshed from the old camera below.
            fromState_ = output_;
            blending_ = true;
            blendSeconds_ = defaultBlend;
            blendElapsed_ = 0;
        } else {
            blending_ = false;
        }
        live_ = next;
    } else if (blending_ && deltaTime > 0) {
        // The switching frame is written at elapsed 0. A 2 s blend in 0.5 s steps shows t 0, 0.25,
        // 0.5, 0.75, then the new camera alone.
        blendElapsed_ += deltaTime;
    }
    if (VirtualCamera* from = from_.Get()) {
        fromState_ = from->state();
    }
    // The slack keeps a blend of n whole frames from ending one frame late on rounding.
    if (blending_ && blendElapsed_ + 1e-6 >= blendSeconds_) {
        blending_ = false;
        from_.Reset();
    }
    Write(blending_ ? Blend(fromState_, next->state(), static_cast<float>(blendElapsed_ / blendSeconds_))
                    : next->state());
}

void CameraBrain::Write(const CameraState& state) {
    output_ = state;
    hasOutput_ = true;
    transform().SetPositionAndRotation(state.position, state.rotation);
    if (auto* camera = GetComponent<Camera>()) {
        camera->SetFieldOfView(state.fieldOfView);
    }
}

} // namespace pelto
