/*
 * Adds tracks to a timeline and works out its length, either the fixed one, floored at 0, or the
 * end of the track that finishes last.
 */
#include "Engine/Timeline/TimelineAsset.h"

#include <algorithm>

namespace pelto {

TrackAsset& TimelineAsset::CreateTrack(std::string trackName) {
    tracks_.push_back(std::make_unique<TrackAsset>());
    tracks_.back()->name = std::move(trackName);
    return *tracks_.back();
}

double TimelineAsset::duration() const {
    if (durationMode == DurationMode::FixedLength) {
        return std::max(0.0, fixedDuration);
    }
    double d = 0;
    for (const auto& track : tracks_) {
        d = std::max(d, track->end());
    }
    return d;
}

} // namespace pelto
