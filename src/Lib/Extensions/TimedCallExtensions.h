#pragma once

#include "Engine/Core/Routine.h"

#include <functional>

namespace pelto {

class Behaviour;

// Small timed routines started on a behaviour, its owner: call back after frames, physics steps or
// seconds, drive a progress value from 0 to 1 on a chosen clock, tick a counter at an interval.
// Each starting call runs the routine's first step before it returns and hands back its handle. A
// routine ends after its last call, when stopped through SafeStopRoutine, or when its owner's object
// is deactivated or destroyed; once stopped it makes no further call, not even its completion call.
// A callback that throws ends its routine at that step.
//
// Callbacks must not be empty (pass the ActionExtensions empties to do nothing); an empty one, a NaN
// time or a non-positive timer interval throws std::invalid_argument from the starting call.
struct TimedCallExtensions {
    using Action = std::function<void()>;
    using Act = std::function<void(float)>;
    using Tick = std::function<void(int)>;

    // After the next frame's per-frame calls.
    static RoutineHandle CallWaitForOneFrame(Behaviour& owner, Action action);
    // After frameCount frames; at once when frameCount <= 0.
    static RoutineHandle CallWaitForFrame(Behaviour& owner, int frameCount, Action action);
    // After the next physics step.
    static RoutineHandle CallWaitForOnePhysicsStep(Behaviour& owner, Action action);
    // After frameCount physics steps (a frame may run several or none); at once when frameCount <= 0.
    static RoutineHandle CallWaitForPhysicsSteps(Behaviour& owner, int frameCount, Action action);

    // In the first frame at which `seconds` of scaled time have passed.
    static RoutineHandle CallWaitForSeconds(Behaviour& owner, float seconds, Action action);
    // act(0) at once, then act(scaled seconds so far) every frame; once that reaches `seconds`,
    // callback. The last value is the running total, not clamped to `seconds`.
    static RoutineHandle CallWaitForSeconds(Behaviour& owner, float seconds, Act act, Action callback);
    // The same on the real clock, which runs on while the game's time is stopped; the last act
    // value is exactly `seconds`.
    static RoutineHandle CallWaitForRealTimeSeconds(Behaviour& owner, float seconds, Action callback);
    static RoutineHandle CallWaitForRealTimeSeconds(Behaviour& owner, float seconds, Act act,
                                                    Action callback);

    // Progress from exactly 0 (at once) to exactly 1 (last) over `duration`, then callback. CallLerp
    // runs on the scaled frame delta, CallLerpSmooth on the smoothed one, CallFixedLerp on physics
    // steps of scaled length, CallFixedLerpRealTime on physics steps of unscaled length and
    // CallLerpRealtime on the real clock. A duration <= 0 ends at the next step with act(1).
    static RoutineHandle CallLerp(Behaviour& owner, float duration, Act act);
    static RoutineHandle CallLerp(Behaviour& owner, float duration, Act act, Action callback);
    static RoutineHandle CallLerpSmooth(Behaviour& owner, float duration, Act act);
    static RoutineHandle CallLerpSmooth(Behaviour& owner, float duration, Act act, Action callback);
    static RoutineHandle CallFixedLerp(Behaviour& owner, float duration, Act act);
    static RoutineHandle CallFixedLerp(Behaviour& owner, float duration, Act act, Action callback);
    static RoutineHandle CallFixedLerpRealTime(Behaviour& owner, float duration, Act act);
    static RoutineHandle CallFixedLerpRealTime(Behaviour& owner, float duration, Act act, Action callback);
    static RoutineHandle CallLerpRealtime(Behaviour& owner, float duration, Act act);
    static RoutineHandle CallLerpRealtime(Behaviour& owner, float duration, Act act, Action callback);

    // Ticks on scaled time for `seconds`, then callback. The counter starts at 1 and each tick
    // passes it after raising it, so the first tick receives 2; a frame longer than the interval
    // ticks once per interval crossed. firstTime is a head start on the first interval (finite).
    static RoutineHandle CallTimer(Behaviour& owner, float seconds, float interval, Tick tick);
    static RoutineHandle CallTimer(Behaviour& owner, float seconds, float interval, Tick tick,
                                   Action callback);
    static RoutineHandle CallTimer(Behaviour& owner, float seconds, float firstTime, float interval,
                                   Tick tick);
    static RoutineHandle CallTimer(Behaviour& owner, float seconds, float firstTime, float interval,
                                   Tick tick, Action callback);
    // tick(1) at once, then on the real clock tick(intervals passed + 1) in each frame where that
    // count changed (at most once a frame, so counts may skip); callback after `seconds`.
    static RoutineHandle CallTimerRealtime(Behaviour& owner, float seconds, float interval, Tick tick,
                                           Action callback);

    // Stops the routine unless the handle is null; harmless once it has ended.
    static void SafeStopRoutine(Behaviour& owner, const RoutineHandle& handle);
};

} // namespace pelto
