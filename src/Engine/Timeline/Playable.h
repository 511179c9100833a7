#pragma once

namespace pelto {

// A clip as its behaviour sees it during a callback: where in the clip the timeline is, and how long
// the clip lasts.
class Playable {
public:
    Playable() = default;
    Playable(double time, double duration) : time_(time), duration_(duration) {}

    // Seconds since the clip's start, held within 0..duration.
    double GetTime() const { return time_; }
    double GetDuration() const { return duration_; }

private:
    double time_ = 0;
    double duration_ = 0;
};

} // namespace pelto
