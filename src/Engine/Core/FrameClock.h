#pragma once

#include <chrono>

namespace pelto {

// Where frame lengths and the real clock come from. Headless runs use a fixed frame length, so a run
// repeats exactly and its "real" clock is the sum of those lengths; a window measures the wall clock.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Length of the frame that is starting, in unscaled seconds.
    virtual double NextFrame() = 0;
    // Seconds since the clock was made.
    virtual double Now() const = 0;
};

class FixedFrameClock final : public FrameClock {
public:
    explicit FixedFrameClock(double frameSeconds) : frameSeconds_(frameSeconds) {}
    double NextFrame() override {
        now_ += frameSeconds_;
        return frameSeconds_;
    }
    double Now() const override { return now_; }
    double FrameSeconds() const { return frameSeconds_; }

private:
    double frameSeconds_;
    double now_ = 0;
};

class SteadyFrameClock final : public FrameClock {
public:
    SteadyFrameClock() : start_(Clock::now()), last_(start_) {}
    double NextFrame() override {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return dt;
    }
    double Now() const override { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    Clock::time_point last_;
};

} // namespace pelto
