#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pelto {

class Collider;
struct Collision;

// A component with an on/off switch and the per-frame hooks. Update, LateUpdate and FixedUpdate run
// only after Start, and only while the behaviour is enabled and its object active in the hierarchy.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool enabledSelf() const override { return enabled_; }
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // The per-frame hooks. Their empty base versions tell the engine they need not be called again,
    // so an override must not call them.
    virtual void Start() {}
    virtual void Update() { MarkHookEmpty(kUpdateHook); }
    virtual void LateUpdate() { MarkHookEmpty(kLateUpdateHook); }
    virtual void FixedUpdate() { MarkHookEmpty(kFixedUpdateHook); }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The last drawing pass of a frame, over everything (the full-screen fade draws here).
    virtual void OnOverlay() { MarkHookEmpty(kOverlayHook); }

    // Starts a routine owned by this behaviour; its first step runs before this returns. It ends when
    // stopped through the handle, or when this object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const { return static_cast<int>(routines_.size()); }

    static constexpr uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kOverlayHook = 8;

private:
    friend class Lifecycle;
    friend class Engine;
    friend class RoutineScheduler;

    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    int registryIndex_ = -1;
    uint8_t emptyHooks_ = 0;
    void MarkHookEmpty(uint8_t hook);
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

} // namespace pelto
