/*
 * Advances an engine's clocks and answers game code's questions about them. BeginFrame moves the
 * scaled and unscaled time once per frame, and the fixed-step pair brackets each physics step,
 * switching what the delta getters return. Values are kept as doubles and mostly narrowed to float
 * on reading, so long runs do not add up float rounding.
 */
#include "Engine/Core/Time.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

#include <cmath>

namespace pelto {

void TimeState::BeginFrame(double unscaled, double realNow) {
    ++frameCount;
    unscaledDelta = unscaled;
    // The scale is applied here, so changing it in mid-frame alters delta only from the next
    // frame. At scale 0 time stands still while unscaledTime runs on.
    delta = unscaled * timeScale;
    // Exponential smoothing; the first frame starts the average so fixed frames read back exactly.
    if (!hasSmooth_) {
        smoothDelta = delta;
        hasSmooth_ = true;
    } else {
        // Each frame closes a fifth of the gap: from 0.02 towards 0.03 gives 0.022.
        smoothDelta += (delta - smoothDelta) * 0.2;
    }
    time += delta;
    unscaledTime += unscaled;
    realtime = realNow;
}

void TimeState::BeginFixedStep() {
    inFixedStep = true;
}

void TimeState::EndFixedStep() {
    inFixedStep = false;
    // Added after the step, so code running inside it reads the time at which the step began.
    fixedTime += fixedStep;
}

TimeState& Time::State() {
    return Engine::Current().time();
}

float Time::DeltaTime() {
    const auto& s = State();
    // Inside a fixed step this gives the step length, so the same movement code works in frame and
    // physics updates.
    return static_cast<float>(s.inFixedStep ? s.fixedStep : s.delta);
}
float Time::UnscaledDeltaTime() {
    const auto& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedStep : s.unscaledDelta);
}
float Time::SmoothDeltaTime() {
    return static_cast<float>(State().smoothDelta);
}
float Time::FixedStep() {
    return static_cast<float>(State().fixedStep);
}
void Time::SetFixedStep(float seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is rejected
    // too.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Errorf("fixed step must be a positive number of seconds, not {}", seconds);
        return;
    }
    State().fixedStep = seconds;
}
float Time::FixedDeltaTime() {
    const auto& s = State();
    return static_cast<float>(s.fixedStep * s.timeScale);
}
float Time::FixedUnscaledDeltaTime() {
    return static_cast<float>(State().fixedStep);
}
float Time::TimeScale() {
    return static_cast<float>(State().timeScale);
}
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Errorf("time scale must be a finite number of at least 0, not {}", scale);
        return;
    }
    State().timeScale = scale;
}
float Time::ScaledTime() {
    return static_cast<float>(State().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::FixedTime() {
    return static_cast<float>(State().fixedTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(RealtimeSinceStartupAsDouble());
}
double Time::RealtimeSinceStartupAsDouble() {
    // Reads the clock directly rather than the realtime value stored by BeginFrame, so it can move
    // on within a frame.
    return Engine::Current().clock().Now();
}
int Time::FrameCount() {
    return static_cast<int>(State().frameCount);
}
bool Time::InFixedStep() {
    return State().inFixedStep;
}

} // namespace pelto
