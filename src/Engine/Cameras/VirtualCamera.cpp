#include "Engine/Cameras/VirtualCamera.h"

#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCameraExtension.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace pelto {

namespace {

// One engine runs at a time and every enabled camera leaves the list when disabled or destroyed, so
// a process-wide list is enough.
std::vector<VirtualCamera*>& EnabledList() {
    static std::vector<VirtualCamera*> list;
    return list;
}

uint64_t nextActivation = 1;

} // namespace

CameraNoise* VirtualCamera::noise() const {
    return GetComponent<CameraNoise>();
}

const std::vector<VirtualCamera*>& VirtualCamera::Enabled() {
    return EnabledList();
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : EnabledList()) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activation_ > best->activation_)) {
            best = v;
        }
    }
    return best;
}

void VirtualCamera::OnEnable() {
    activation_ = nextActivation++;
    // A camera coming back starts where its targets are, not damped from where it was left.
    placed_ = false;
    updatedFrame_ = -1;
    auto& list = EnabledList();
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void VirtualCamera::OnDisable() {
    std::erase(EnabledList(), this);
}

void VirtualCamera::RunExtensions(PipelineStage stage, float deltaTime) {
    for (VirtualCameraExtension* e : GetComponents<VirtualCameraExtension>()) {
        if (e->isActiveAndEnabled()) {
            e->PostPipelineStageCallback(*this, stage, state_, deltaTime);
        }
    }
}

const CameraState& VirtualCamera::UpdateState(float deltaTime) {
    const int64_t frame = engine().TimeData().frameCount;
    if (frame == updatedFrame_) {
        return state_;
    }
    updatedFrame_ = frame;
    Transform& node = transform();
    state_.position = node.position();
    state_.rotation = node.rotation();
    state_.fieldOfView = fieldOfView;

    if (Transform* target = follow.Get()) {
        Vector3 wanted = target->position() + followOffset;
        if (placed_ && followDamping > 0 && deltaTime > 0) {
            float keep = std::exp(-deltaTime / followDamping);
            state_.position = wanted + (state_.position - wanted) * keep;
        } else {
            state_.position = wanted;
        }
    }
    RunExtensions(PipelineStage::Body, deltaTime);

    if (Transform* target = lookAt.Get()) {
        Vector3 direction = target->position() + lookAtOffset - state_.position;
        if (direction.x != 0 || direction.y != 0 || direction.z != 0) {
            state_.rotation = Quaternion::LookRotation(direction);
        }
    }
    RunExtensions(PipelineStage::Aim, deltaTime);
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
