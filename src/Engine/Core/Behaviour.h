#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"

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

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The last drawing pass of a frame, over everything (the full-screen fade draws here).
    virtual void OnOverlay() {}

    // Starts a routine owned by this behaviour; its first step runs before this returns. It ends when
    // stopped through the handle, or when this object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const { return static_cast<int>(routines_.size()); }

private:
    friend class Lifecycle;
    friend class Engine;
    friend class RoutineScheduler;

    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    int registryIndex_ = -1;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

} // namespace pelto
