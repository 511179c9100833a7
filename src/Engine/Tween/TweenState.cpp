/*
 * Runs the clock of one tween. Step uses up the delay and hands the rest to Goto, which turns a
 * position into a loop and a local time, renders it and fires the callbacks. Complete jumps
 * through the same Goto, so ending early follows the normal path. A callback may kill the tween,
 * so Goto checks `killed` again before going on.
 */
#include "Engine/Tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelto {

namespace {

// Frame times summed in double drift by a few ulps; a tween of 1 s at 60 fps must still end on frame 60.
constexpr double kEpsilon = 1e-6;

void Call(const TweenState::Callback& f) {
    if (f) {
        f();
    }
}

} // namespace

double TweenState::LoopedDuration() const {
    if (loops < 0) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(std::max(duration, 0.0f)) * std::max(loops, 1);
}

void TweenState::Step(double seconds) {
    if (killed || paused || completed) {
        return;
    }
    if (delayElapsed < delay) {
        delayElapsed += seconds;
        if (delayElapsed + kEpsilon < delay) {
            return;
        }
        // Time beyond the delay is carried into the timeline: with a delay of 0.5, 0.4 already
        // waited and a step of 0.25, the tween starts at 0.15.
        seconds = std::max(0.0, delayElapsed - delay);
        delayElapsed = delay;
    }
    Goto(position + seconds, true);
}

void TweenState::Goto(double seconds, bool internalCallbacks) {
    if (killed) {
        return;
    }
    if (TargetGone()) {
        Kill(false);
        return;
    }
    const double total = LoopedDuration();
    seconds = std::clamp(seconds, 0.0, total);
    if (!startedUp) {
        startedUp = true;
        Startup();
    }
    // Rewind itself resets neither this flag nor `startedUp`, so a restart does not call onStart
    // again.
    if (!startCalled) {
        startCalled = true;
        Call(onStart);
        if (killed) {
            return;
        }
    }
    position = seconds;
    const bool atEnd = loops >= 0 && seconds >= total - kEpsilon;
    const int lastLoop = std::max(loops, 1) - 1;
    int loopIndex = 0;
    double local = 0;
    if (duration <= 0) {
        loopIndex = lastLoop;
        local = 0;
    } else if (atEnd) {
        // Dividing would give one loop too many: three loops of 1 s at 3 s are loop 2 at its end,
        // not loop 3 at its start.
        loopIndex = lastLoop;
        local = duration;
    } else {
        loopIndex = static_cast<int>(std::floor((seconds + kEpsilon) / duration));
        // The margin can round up into the next loop, leaving a tiny negative time: 1.9999999 with
        // duration 1 is loop 2 at 0.
        local = std::max(0.0, seconds - loopIndex * static_cast<double>(duration));
    }
    Render(local, loopIndex, internalCallbacks);
    if (killed) {
        return;
    }
    Call(onUpdate);
    if (killed) {
        return;
    }
    if (atEnd && !completed) {
        completed = true;
        Call(onComplete);
        if (!killed && parent == nullptr && autoKill) {
            Kill(false);
        }
    } else if (!atEnd) {
        completed = false;
    }
}

void TweenState::Complete() {
    if (killed || completed) {
        return;
    }
    if (loops < 0) {
        // An endless tween completes at the end of the loop it is in.
        int loopIndex = duration > 0 ? static_cast<int>(std::floor(position / duration)) : 0;
        // At position 2.5 with duration 1, `loops` becomes 3 and the jump goes to 3. The tween
        // stays finite afterwards.
        loops = loopIndex + 1;
    }
    Goto(LoopedDuration(), false);
}

void TweenState::Kill(bool complete) {
    if (killed) {
        return;
    }
    if (complete && !TargetGone()) {
        Complete();
        // Completing may already have killed the tween through autoKill; going on would call
        // onKill twice.
        if (killed) {
            return;
        }
    }
    // Set before the callbacks, so a Kill from inside them returns at once.
    killed = true;
    OnKilled();
    Call(onKill);
}

void TweenState::Restart() {
    if (killed) {
        return;
    }
    Rewind();
    delayElapsed = 0;
    paused = false;
}

void TweenState::Rewind() {
    // Before Startup there are no captured start values to show.
    if (startedUp && !TargetGone()) {
        ShowStart();
    }
    position = 0;
    completed = false;
    OnRewound();
}

void TweenState::Release() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
}

} // namespace pelto
