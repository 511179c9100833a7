#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Cameras/PipelineStage.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace pelto {

class CameraNoise;
class Engine;

// A camera position the game can switch to. It does not draw: the CameraBrain on the real camera
// copies the state of the live virtual camera, the enabled one of highest priority, ties going to the
// one enabled last. Each frame it runs its pipeline: Body (follow), Aim (look at), Noise (the
// CameraNoise on its object), Finalize, calling the enabled extensions on its object after each.
class VirtualCamera : public Behaviour {
public:
    int priority = 10;

    // Body: the camera stands at follow's position + followOffset (world space). With followDamping
    // > 0 it closes the gap with that time constant in seconds instead of at once.
    Ref<Transform> follow;
    Vector3 followOffset{};
    float followDamping = 0;

    // Aim: the camera looks at lookAt's position + lookAtOffset.
    Ref<Transform> lookAt;
    Vector3 lookAtOffset{};

    float fieldOfView = 60;

    // The state of the last update.
    const CameraState& state() const { return state_; }
    // Grows with every enable, across all virtual cameras of the engine; 0 before the first.
    uint64_t activationOrder() const { return activation_; }
    CameraNoise* noise() const;

    // Runs the pipeline once per frame; a second call in the same frame returns the same state. The
    // node is left at the state before the noise, so the shake never builds up.
    const CameraState& UpdateState(float deltaTime);

    // The live camera among the enabled ones of this engine (or of the current one), or null.
    static VirtualCamera* Live(const Engine& engine);
    static VirtualCamera* Live();
    // The enabled cameras of this engine (or of the current one), in the order they were enabled.
    static const std::vector<VirtualCamera*>& Enabled(const Engine& engine);
    static const std::vector<VirtualCamera*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The enabled cameras of one engine and its activation count (an engine subsystem).
    struct Registry {
        std::vector<VirtualCamera*> enabled;
        uint64_t nextActivation = 1;
    };

    void RunExtensions(PipelineStage stage, float deltaTime);

    CameraState state_{};
    uint64_t activation_ = 0;
    int64_t updatedFrame_ = -1;
    bool placed_ = false;
};

} // namespace pelto
