#pragma once

#include "Engine/Core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pelto {

class Behaviour;
class Engine;

// Runs the routines of one engine: starts them, parks them on their waits and resumes them at the
// right step of the frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAll(Behaviour& owner);

    void RunPhysicsWaits();
    void RunFrameWaits();
    void RunEndOfFrameWaits();

    // Called by the awaiters as a routine suspends.
    void Park(const std::shared_ptr<RoutineState>& state);
    bool IsReady(const RoutineState& state) const;

    int runningCount() const { return running_; }

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state, bool stopped);
    using WaitList = std::vector<std::shared_ptr<RoutineState>>;
    // A wait list and the two lists a pass over it uses, kept for their memory.
    struct Waits {
        WaitList parked;
        WaitList batch;
        WaitList keep;
        bool running = false;
    };
    void RunList(Waits& waits, bool checkReady);

    Engine& engine_;
    Waits frameWaits_;
    Waits physicsWaits_;
    Waits endOfFrameWaits_;
    int running_ = 0;
};

} // namespace pelto
