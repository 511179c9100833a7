#pragma once

#include "Engine/Timeline/TrackAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

// A timeline: tracks of clips with start times, played by a PlayableDirector.
class TimelineAsset {
public:
    enum class DurationMode { BasedOnClips, FixedLength };

    std::string name;
    DurationMode durationMode = DurationMode::BasedOnClips;
    // Used with FixedLength.
    double fixedDuration = 0;

    TrackAsset& CreateTrack(std::string trackName = {});
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    TrackAsset& GetTrack(int index) const { return *tracks_.at(static_cast<size_t>(index)); }
    // The latest clip end of all tracks (muted ones included), or the fixed length.
    double duration() const;

private:
    // Tracks stay put when more are added: callers keep references to them.
    std::vector<std::unique_ptr<TrackAsset>> tracks_;
};

} // namespace pelto
