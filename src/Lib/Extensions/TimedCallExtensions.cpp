/*
 * Runs callbacks after a delay, or repeatedly during one, as coroutines started on an owning
 * Behaviour. The public calls check their times and callbacks, or forward to an overload or helper
 * that does, and then start one of the routines defined first. Scaled and physics variants add up
 * per-step deltas, while the realtime ones subtract a start reading from the clock. The elapsed
 * and progress routines call act with 0 before their first wait, then once per step, and finish
 * with the callback; the timers report interval numbers instead. A routine with more to do after a
 * callback first checks whether that callback stopped it.
 */
#include "Lib/Extensions/TimedCallExtensions.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Time.h"
#include "Lib/Extensions/ActionExtensions.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

using Action = TimedCallExtensions::Action;
using Act = TimedCallExtensions::Act;
using Tick = TimedCallExtensions::Tick;

// Empty callbacks and NaN times are caught at the starting call, where the caller can still see why;
// inside a routine they would only end it quietly or keep it running forever.
template <class F>
void RequireCallback(const F& f, const char* operation, const char* name, const char* empty) {
    if (!f) {
        throw std::invalid_argument(std::string("TimedCallExtensions::") + operation + ": " + name +
                                    " is empty; pass ActionExtensions::" + empty + "() to do nothing");
    }
}

// Only NaN is refused. In the looping routines a zero or negative time ends at the first check
// after the opening wait, and an infinite one keeps them going until they are stopped.
void RequireTime(float value, const char* operation, const char* name) {
    if (std::isnan(value)) {
        throw std::invalid_argument(std::string("TimedCallExtensions::") + operation + ": " + name +
                                    " is not a number");
    }
}

void RequireInterval(float interval, const char* operation) {
    // Written as a negated comparison so that NaN fails as well; `interval <= 0` would let it
    // through. Zero would make the timers divide by it or never drain.
    if (!(interval > 0)) {
        throw std::invalid_argument(std::string("TimedCallExtensions::") + operation +
                                    ": interval must be a positive number of seconds, not " +
                                    std::to_string(interval));
    }
}

// Lets a routine see its own state: a callback may stop the routine (or deactivate its owner) in the
// middle of a step, and the routine must then make no further call.
struct SelfAwaiter {
    RoutineState* state = nullptr;
    // Has to be false: await_suspend is the only place that receives the coroutine handle, and it
    // is skipped when the awaiter reports itself ready.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept {
        // A borrowed pointer, taken from the promise that lives in the coroutine's own frame.
        state = h.promise().state.get();
        return false; // carry straight on
    }
    RoutineState* await_resume() const noexcept { return state; }
};

bool Stopped(const RoutineState* self) {
    return self->stopRequested;
}

// Selects two things for Progress: the delta added per step and, through OnPhysicsSteps, whether
// it waits for frames or physics steps.
enum class ProgressClock { Scaled, Smoothed, PhysicsScaled, PhysicsUnscaled };

float Delta(ProgressClock clock) {
    switch (clock) {
    case ProgressClock::Scaled:
        return Time::DeltaTime();
    case ProgressClock::Smoothed:
        return Time::SmoothDeltaTime();
    case ProgressClock::PhysicsScaled:
        return Time::FixedDeltaTime();
    case ProgressClock::PhysicsUnscaled:
        return Time::FixedUnscaledDeltaTime();
    }
    // Reached only for a value outside the enumerators; a zero delta then adds no progress.
    return 0;
}

bool OnPhysicsSteps(ProgressClock clock) {
    return clock == ProgressClock::PhysicsScaled || clock == ProgressClock::PhysicsUnscaled;
}

// e ÷ interval truncated; saturated so a huge quotient cannot overflow the int (or the count + 1).
int IntervalsPassed(float elapsed, float interval) {
    constexpr int kMost = INT_MAX - 128; // the largest float below 2^31 is INT_MAX - 127
    const float q = std::trunc(elapsed / interval);
    // As a float, kMost rounds up to 2147483520, so a q that passes the test is at most 2147483392
    // and the cast is in range. An elapsed time of 0.7 with an interval of 0.25 gives 2.8, hence
    // 2.
    return q < static_cast<float>(kMost) ? static_cast<int>(q) : kMost;
}

// The routines take everything by value: a coroutine keeps its parameters, not a caller's captures.

Routine WaitThen(int count, bool physicsSteps, Action action) {
    // A count of zero or less skips the loop, so the action runs without any wait.
    for (int i = 0; i < count; i = i + 1) {
        co_await (physicsSteps ? NextPhysicsStep() : NextFrame());
    }
    // The last thing the routine does, so no stop check has to follow.
    action();
}

Routine SecondsThen(float seconds, Action action) {
    // One wait for the whole delay; unlike the loops below, nothing is summed or reported on the
    // way.
    co_await WaitSeconds(seconds);
    action();
}

Routine ScaledElapsed(float seconds, Act act, Action callback) {
    RoutineState* self = co_await SelfAwaiter{};
    float t = 0;
    act(0);
    if (Stopped(self)) {
        co_return;
    }
    // Waiting before the first sum keeps the delta of the starting frame out of the elapsed time.
    co_await NextFrame();
    for (;;) {
        t = t + Time::DeltaTime();
        // The elapsed time is passed on unclamped, so the last value can exceed `seconds`: for 1
        // second and frames of 0.4, act gets 0, 0.4, 0.8 and 1.2, and then the callback runs.
        act(t);
        if (Stopped(self)) {
            co_return;
        }
        // Tested after act, so even a zero or negative `seconds` reports one frame's delta before
        // finishing.
        if (!(t < seconds)) {
            callback();
            co_return;
        }
        co_await NextFrame();
    }
}

Routine RealtimeElapsed(float seconds, Act act, Action callback) {
    RoutineState* self = co_await SelfAwaiter{};
    // Elapsed time is the difference from this one reading, so rounding errors do not pile up from
    // frame to frame and the time scale has no part in it.
    const float start = Time::RealtimeSinceStartup();
    act(0);
    if (Stopped(self)) {
        co_return;
    }
    co_await NextFrame();
    for (;;) {
        const float e = Time::RealtimeSinceStartup() - start;
        if (e >= seconds) {
            // The closing report is exactly `seconds`, not the overshoot: for 1 second with
            // readings of 0.9 and 1.1, act gets 0, 0.9 and 1. ScaledElapsed does not clamp like
            // this.
            act(seconds);
            if (!Stopped(self)) {
                callback();
            }
            co_return;
        }
        act(e);
        if (Stopped(self)) {
            co_return;
        }
        co_await NextFrame();
    }
}

// Reports progress from 0 to 1 by adding each step's delta as a fraction of the duration. A
// duration of 2 with steps of 0.5 gives 0, 0.25, 0.5, 0.75 and 1.
Routine Progress(float duration, ProgressClock clock, Act act, Action callback) {
    RoutineState* self = co_await SelfAwaiter{};
    const bool physics = OnPhysicsSteps(clock);
    float t = 0;
    act(0);
    if (Stopped(self)) {
        co_return;
    }
    co_await (physics ? NextPhysicsStep() : NextFrame());
    for (;;) {
        // A non-positive duration would divide into infinity, a negative or NaN progress: end instead.
        t = duration > 0 ? t + Delta(clock) / duration : 1.0f;
        if (t >= 1) {
            // Overshoot is cut off, so act ends on exactly 1 and callers can rely on reaching the
            // final state, unless the routine is stopped earlier.
            act(1);
            // The final act may itself stop the routine, and the completion callback must then
            // stay silent.
            if (!Stopped(self)) {
                callback();
            }
            co_return;
        }
        act(t);
        if (Stopped(self)) {
            co_return;
        }
        co_await (physics ? NextPhysicsStep() : NextFrame());
    }
}

Routine RealtimeProgress(float duration, Act act, Action callback) {
    RoutineState* self = co_await SelfAwaiter{};
    const float start = Time::RealtimeSinceStartup();
    act(0);
    if (Stopped(self)) {
        co_return;
    }
    co_await NextFrame();
    for (;;) {
        const float e = Time::RealtimeSinceStartup() - start;
        // This test also guards the division below: with elapsed time at zero or more, a zero or
        // negative duration ends here.
        if (e >= duration) {
            act(1);
            if (!Stopped(self)) {
                callback();
            }
            co_return;
        }
        act(e / duration);
        if (Stopped(self)) {
            co_return;
        }
        co_await NextFrame();
    }
}

// Collects frame time in `timer` and takes one interval out per tick, while `t` separately
// measures the total run. There is no tick before the first wait, and since the counter is raised
// before the call, the first number reported is 2.
Routine ScaledTimer(float seconds, float firstTime, float interval, Tick tick, Action callback) {
    RoutineState* self = co_await SelfAwaiter{};
    float t = 0;
    // A head start towards the first tick: with an interval of 1, a value of 0.75 brings it after
    // 0.25 seconds, and -1 delays it to 2 seconds.
    float timer = firstTime;
    int counter = 1;
    co_await NextFrame();
    for (;;) {
        const float d = Time::DeltaTime();
        t = t + d;
        timer = timer + d;
        // A long frame makes up for all the intervals it covered: from an empty timer, a delta of
        // 2.5 with an interval of 1 calls tick(2) and tick(3) and carries 0.5 over to the next
        // frame.
        while (timer >= interval) {
            const float left = timer - interval;
            // For example, a float of 1e9 minus 1 is still 1e9, so the loop would spin without
            // end.
            if (!(left < timer)) {
                break; // an interval below the accumulator's precision would never drain it
            }
            timer = left;
            counter = counter + 1;
            tick(counter);
            if (Stopped(self)) {
                co_return;
            }
        }
        // Checked after the ticks, so those due on the last frame still come before the callback.
        if (!(t < seconds)) {
            callback();
            co_return;
        }
        co_await NextFrame();
    }
}

// Derives the tick number from the total elapsed time instead of draining an accumulator, and
// ticks once with 1 before the first wait.
Routine RealtimeTimer(float seconds, float interval, Tick tick, Action callback) {
    RoutineState* self = co_await SelfAwaiter{};
    const float start = Time::RealtimeSinceStartup();
    int last = 0;
    tick(1);
    if (Stopped(self)) {
        co_return;
    }
    co_await NextFrame();
    for (;;) {
        const float e = Time::RealtimeSinceStartup() - start;
        const int k = IntervalsPassed(e, interval);
        // At most one tick per frame, carrying the latest number: with an interval of 1, a jump
        // from 0.9 to 3.2 seconds calls tick(4) alone, and 2 and 3 are never reported. ScaledTimer
        // would make up the missed ones.
        if (k != last) {
            last = k;
            tick(k + 1);
            if (Stopped(self)) {
                co_return;
            }
        }
        if (!(e < seconds)) {
            callback();
            co_return;
        }
        co_await NextFrame();
    }
}

// Shared start of the lerps that add up deltas. `operation` only feeds the error messages, so an
// exception names the public call that was made.
RoutineHandle StartProgress(Behaviour& owner, const char* operation, float duration, ProgressClock clock,
                            Act act, Action callback) {
    RequireTime(duration, operation, "duration");
    RequireCallback(act, operation, "act", "EmptyActionFloat");
    RequireCallback(callback, operation, "callback", "EmptyAction");
    // The callbacks are moved only here, after the checks have looked at them.
    return owner.StartRoutine(Progress(duration, clock, std::move(act), std::move(callback)));
}

} // namespace

RoutineHandle TimedCallExtensions::CallWaitForOneFrame(Behaviour& owner, Action action) {
    RequireCallback(action, "CallWaitForOneFrame", "action", "EmptyAction");
    return owner.StartRoutine(WaitThen(1, false, std::move(action)));
}

// A frameCount of zero or less is accepted and means no wait at all.
RoutineHandle TimedCallExtensions::CallWaitForFrame(Behaviour& owner, int frameCount, Action action) {
    RequireCallback(action, "CallWaitForFrame", "action", "EmptyAction");
    return owner.StartRoutine(WaitThen(frameCount, false, std::move(action)));
}

RoutineHandle TimedCallExtensions::CallWaitForOnePhysicsStep(Behaviour& owner, Action action) {
    RequireCallback(action, "CallWaitForOnePhysicsStep", "action", "EmptyAction");
    return owner.StartRoutine(WaitThen(1, true, std::move(action)));
}

// Counts physics steps, not frames, despite the parameter's name.
RoutineHandle TimedCallExtensions::CallWaitForPhysicsSteps(Behaviour& owner, int frameCount, Action action) {
    RequireCallback(action, "CallWaitForPhysicsSteps", "action", "EmptyAction");
    return owner.StartRoutine(WaitThen(frameCount, true, std::move(action)));
}

RoutineHandle TimedCallExtensions::CallWaitForSeconds(Behaviour& owner, float seconds, Action action) {
    RequireTime(seconds, "CallWaitForSeconds", "seconds");
    RequireCallback(action, "CallWaitForSeconds", "action", "EmptyAction");
    return owner.StartRoutine(SecondsThen(seconds, std::move(action)));
}

// Unlike the overload without `act`, this one sums frame deltas itself so that it can report the
// time along the way.
RoutineHandle TimedCallExtensions::CallWaitForSeconds(Behaviour& owner, float seconds, Act act,
                                                      Action callback) {
    RequireTime(seconds, "CallWaitForSeconds", "seconds");
    RequireCallback(act, "CallWaitForSeconds", "act", "EmptyActionFloat");
    RequireCallback(callback, "CallWaitForSeconds", "callback", "EmptyAction");
    return owner.StartRoutine(ScaledElapsed(seconds, std::move(act), std::move(callback)));
}

RoutineHandle TimedCallExtensions::CallWaitForRealTimeSeconds(Behaviour& owner, float seconds,
                                                              Action callback) {
    // A do-nothing act lets the reporting overload serve both forms and do all the checking.
    return CallWaitForRealTimeSeconds(owner, seconds, ActionExtensions::EmptyActionFloat(),
                                      std::move(callback));
}

RoutineHandle TimedCallExtensions::CallWaitForRealTimeSeconds(Behaviour& owner, float seconds, Act act,
                                                              Action callback) {
    RequireTime(seconds, "CallWaitForRealTimeSeconds", "seconds");
    RequireCallback(act, "CallWaitForRealTimeSeconds", "act", "EmptyActionFloat");
    RequireCallback(callback, "CallWaitForRealTimeSeconds", "callback", "EmptyAction");
    return owner.StartRoutine(RealtimeElapsed(seconds, std::move(act), std::move(callback)));
}

RoutineHandle TimedCallExtensions::CallLerp(Behaviour& owner, float duration, Act act) {
    return CallLerp(owner, duration, std::move(act), ActionExtensions::EmptyAction());
}

RoutineHandle TimedCallExtensions::CallLerp(Behaviour& owner, float duration, Act act, Action callback) {
    return StartProgress(owner, "CallLerp", duration, ProgressClock::Scaled, std::move(act),
                         std::move(callback));
}

RoutineHandle TimedCallExtensions::CallLerpSmooth(Behaviour& owner, float duration, Act act) {
    return CallLerpSmooth(owner, duration, std::move(act), ActionExtensions::EmptyAction());
}

// Progress follows the sum of smoothed deltas, so the end can fall a little before or after the
// moment at which the plain deltas would add up to `duration`.
RoutineHandle TimedCallExtensions::CallLerpSmooth(Behaviour& owner, float duration, Act act,
                                                  Action callback) {
    return StartProgress(owner, "CallLerpSmooth", duration, ProgressClock::Smoothed, std::move(act),
                         std::move(callback));
}

RoutineHandle TimedCallExtensions::CallFixedLerp(Behaviour& owner, float duration, Act act) {
    return CallFixedLerp(owner, duration, std::move(act), ActionExtensions::EmptyAction());
}

// act runs on physics steps, which suits moving bodies in step with the simulation.
RoutineHandle TimedCallExtensions::CallFixedLerp(Behaviour& owner, float duration, Act act, Action callback) {
    return StartProgress(owner, "CallFixedLerp", duration, ProgressClock::PhysicsScaled, std::move(act),
                         std::move(callback));
}

RoutineHandle TimedCallExtensions::CallFixedLerpRealTime(Behaviour& owner, float duration, Act act) {
    return CallFixedLerpRealTime(owner, duration, std::move(act), ActionExtensions::EmptyAction());
}

// Sums the unscaled delta of physics steps, whereas CallLerpRealtime reads the realtime clock once
// per frame.
RoutineHandle TimedCallExtensions::CallFixedLerpRealTime(Behaviour& owner, float duration, Act act,
                                                         Action callback) {
    return StartProgress(owner, "CallFixedLerpRealTime", duration, ProgressClock::PhysicsUnscaled,
                         std::move(act), std::move(callback));
}

RoutineHandle TimedCallExtensions::CallLerpRealtime(Behaviour& owner, float duration, Act act) {
    return CallLerpRealtime(owner, duration, std::move(act), ActionExtensions::EmptyAction());
}

RoutineHandle TimedCallExtensions::CallLerpRealtime(Behaviour& owner, float duration, Act act,
                                                    Action callback) {
    // The checks are repeated here because this routine measures from a start reading and does not
    // go through StartProgress.
    RequireTime(duration, "CallLerpRealtime", "duration");
    RequireCallback(act, "CallLerpRealtime", "act", "EmptyActionFloat");
    RequireCallback(callback, "CallLerpRealtime", "callback", "EmptyAction");
    return owner.StartRoutine(RealtimeProgress(duration, std::move(act), std::move(callback)));
}

RoutineHandle TimedCallExtensions::CallTimer(Behaviour& owner, float seconds, float interval, Tick tick) {
    // A firstTime of 0 puts the first tick one full interval after the start.
    return CallTimer(owner, seconds, 0.0f, interval, std::move(tick), ActionExtensions::EmptyAction());
}

RoutineHandle TimedCallExtensions::CallTimer(Behaviour& owner, float seconds, float interval, Tick tick,
                                             Action callback) {
    return CallTimer(owner, seconds, 0.0f, interval, std::move(tick), std::move(callback));
}

// The extra float goes between `seconds` and `interval`, so the third argument changes meaning
// against the shorter overloads.
RoutineHandle TimedCallExtensions::CallTimer(Behaviour& owner, float seconds, float firstTime, float interval,
                                             Tick tick) {
    return CallTimer(owner, seconds, firstTime, interval, std::move(tick), ActionExtensions::EmptyAction());
}

RoutineHandle TimedCallExtensions::CallTimer(Behaviour& owner, float seconds, float firstTime, float interval,
                                             Tick tick, Action callback) {
    RequireTime(seconds, "CallTimer", "seconds");
    // With an infinite or NaN start value the accumulator could never be drained by an interval,
    // and the timer would end without a single tick.
    if (!std::isfinite(firstTime)) {
        throw std::invalid_argument(
            "TimedCallExtensions::CallTimer: firstTime must be a finite number of seconds");
    }
    RequireInterval(interval, "CallTimer");
    RequireCallback(tick, "CallTimer", "tick", "EmptyActionInt");
    RequireCallback(callback, "CallTimer", "callback", "EmptyAction");
    return owner.StartRoutine(
        ScaledTimer(seconds, firstTime, interval, std::move(tick), std::move(callback)));
}

// Has no firstTime: the first tick comes at the start and later ones follow whole intervals on the
// realtime clock.
RoutineHandle TimedCallExtensions::CallTimerRealtime(Behaviour& owner, float seconds, float interval,
                                                     Tick tick, Action callback) {
    RequireTime(seconds, "CallTimerRealtime", "seconds");
    RequireInterval(interval, "CallTimerRealtime");
    RequireCallback(tick, "CallTimerRealtime", "tick", "EmptyActionInt");
    RequireCallback(callback, "CallTimerRealtime", "callback", "EmptyAction");
    return owner.StartRoutine(RealtimeTimer(seconds, interval, std::move(tick), std::move(callback)));
}

void TimedCallExtensions::SafeStopRoutine(Behaviour& owner, const RoutineHandle& handle) {
    // A handle that refers to no routine is ignored, so callers can stop one they may never have
    // started.
    if (!handle.IsNull()) {
        owner.StopRoutine(handle);
    }
}

} // namespace pelto
