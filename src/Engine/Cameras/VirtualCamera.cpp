/*
 * Keeps a per-engine list of enabled virtual cameras, chooses the live one from it, and computes
 * each camera's state. OnEnable and OnDisable maintain the list that Enabled and Live read.
 * UpdateState starts from the object's transform, follows, aims and then shakes, calling the
 * active extensions after each stage. Callers get a reference to the list itself, so one that may
 * toggle cameras while looping needs a copy.
 */
#include "Engine/Cameras/VirtualCamera.h"

#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCameraExtension.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace pelto {

const std::vector<VirtualCamera*>& VirtualCamera::Enabled(const Engine& engine) {
    static const std::vector<VirtualCamera*> none;
    const Registry* registry = engine.FindSubsystem<Registry>();
    return registry ? registry->enabled : none;
}

const std::vector<VirtualCamera*>& VirtualCamera::Enabled() {
    static const std::vector<VirtualCamera*> none;
    const Engine* engine = Engine::TryCurrent();
    return engine ? Enabled(*engine) : none;
}

VirtualCamera* VirtualCamera::Live(const Engine& engine) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Enabled(engine)) {
        // The highest priority wins, and the most recently enabled camera breaks a tie: with equal
        // priorities and activations 3 and 5, the second is live.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activation_ > best->activation_)) {
            best = v;
        }
    }
    return best;
}

VirtualCamera* VirtualCamera::Live() {
    const Engine* engine = Engine::TryCurrent();
    return engine ? Live(*engine) : nullptr;
}

CameraNoise* VirtualCamera::noise() const {
    return GetComponent<CameraNoise>();
}

void VirtualCamera::OnEnable() {
    // Every enabled camera leaves the list when disabled or destroyed, so the list needs no other care.
    Registry& registry = engine().Subsystem<Registry>();
    activation_ = registry.nextActivation++;
    // A camera coming back starts where its targets are, not damped from where it was left.
    placed_ = false;
    // Clearing the frame mark lets a camera that is re-enabled within a frame compute its state
    // again.
    updatedFrame_ = -1;
    auto& list = registry.enabled;
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void VirtualCamera::OnDisable() {
    if (Registry* registry = engine().FindSubsystem<Registry>()) {
        std::erase(registry->enabled, this);
    }
}

void VirtualCamera::RunExtensions(PipelineStage stage, float deltaTime) {
    for (VirtualCameraExtension* e : GetComponents<VirtualCameraExtension>()) {
        if (e->isActiveAndEnabled()) {
            e->PostPipelineStageCallback(*this, stage, state_, deltaTime);
        }
    }
}

const CameraState& VirtualCamera::UpdateState(float deltaTime) {
    const int64_t frame = engine().time().frameCount;
    if (frame == updatedFrame_) {
        return state_;
    }
    // Marked before the stages run, so damping and noise advance once per frame, and an extension
    // calling back into UpdateState gets the state in progress instead of recursing.
    updatedFrame_ = frame;
    Transform& node = transform();
    state_.position = node.position();
    state_.rotation = node.rotation();
    state_.fieldOfView = fieldOfView;

    if (Transform* target = follow.Get()) {
        Vector3 wanted = target->position() + followOffset;
        if (placed_ && followDamping > 0 && deltaTime > 0) {
            // Exponential decay makes the result independent of how time is sliced for a still
            // target: with damping 0.5, one 0.5 s step keeps about 0.368 of the gap, and so do two
            // 0.25 s steps.
            float keep = std::exp(-deltaTime / followDamping);
            state_.position = wanted + (state_.position - wanted) * keep;
        } else {
            state_.position = wanted;
        }
    }
    RunExtensions(PipelineStage::Body, deltaTime);

    if (Transform* target = lookAt.Get()) {
        Vector3 direction = target->position() + lookAtOffset - state_.position;
        // A target exactly at the camera gives no direction, so the current rotation is kept.
        if (direction.x != 0 || direction.y != 0 || direction.z != 0) {
            state_.rotation = Quaternion::LookRotation(direction);
        }
    }
    RunExtensions(PipelineStage::Aim, deltaTime);
    // Stored before the noise because the next frame starts from this transform; a shaken pose
    // written here would feed back into the damping and drift. Later changes live only in state_.
    node.SetPositionAndRotation(state_.position, state_.rotation);
    placed_ = true;

    if (CameraNoise* n = noise(); n && n->isActiveAndEnabled()) {
        n->Apply(state_, deltaTime);
    }
    RunExtensions(PipelineStage::Noise, deltaTime);
    RunExtensions(PipelineStage::Finalize, deltaTime);
    return state_;
}

} // namespace pelto
