#pragma once

#include <cstdint>

namespace pelto {

// The clocks of one engine. The engine advances it at the start of each frame and around each fixed
// step; game code reads it through the static facade `Time`.
class TimeState {
public:
    void BeginFrame(double unscaledDelta, double realNow);
    void BeginFixedStep();
    void EndFixedStep();

    double unscaledDelta = 0;
    double delta = 0;        // scaled
    double smoothDelta = 0;  // scaled, smoothed
    double time = 0;         // scaled seconds since start
    double unscaledTime = 0; // unscaled seconds since start
    double fixedTime = 0;    // scaled seconds of physics run so far
    double realtime = 0;     // real clock
    double fixedStep = 0.02;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0; // most scaled time one frame feeds the physics
    int64_t frameCount = 0;
    bool inFixedStep = false;

private:
    bool hasSmooth_ = false;
};

class Time {
public:
    // Length of the last frame in scaled seconds (inside a fixed step: the scaled step).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    // The fixed physics step as configured (0.02 s by default), ignoring the time scale.
    static float FixedStep();
    static void SetFixedStep(float seconds);
    // The physics step in scaled seconds (step × time scale) and unscaled.
    static float FixedDeltaTime();
    static float FixedUnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float ScaledTime();
    static float UnscaledTime();
    static float FixedTime();
    // Seconds since the application started; runs on while the game's time is stopped.
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    static int FrameCount();
    static bool InFixedStep();

private:
    static TimeState& State();
};

} // namespace pelto
