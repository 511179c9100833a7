/*
 * Adds clips to a track once their asset and times have been checked, and reports where the last
 * of them ends.
 */
#include "Engine/Timeline/TrackAsset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

TimelineClip& TrackAsset::CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration,
                                     std::string displayName) {
    if (!asset) {
        throw std::invalid_argument("TrackAsset::CreateClip: the clip has no asset");
    }
    // NaN would pass the comparison with 0 alone, so isfinite has to refuse it.
    if (!std::isfinite(start) || start < 0) {
        throw std::invalid_argument("TrackAsset::CreateClip: start must be a finite time of 0 or more, not " +
                                    std::to_string(start));
    }
    if (!std::isfinite(duration) || duration <= 0) {
        throw std::invalid_argument("TrackAsset::CreateClip: duration must be a positive finite time, not " +
                                    std::to_string(duration));
    }
    clips_.push_back(TimelineClip{std::move(asset), start, duration, std::move(displayName)});
    // Clips sit by value in the vector, so this reference holds only until a later CreateClip
    // makes it reallocate.
    return clips_.back();
}

double TrackAsset::end() const {
    double e = 0;
    for (const TimelineClip& clip : clips_) {
        e = std::max(e, clip.end());
    }
    return e;
}

} // namespace pelto
