#pragma once

#include <memory>
#include <string>

namespace pelto {

class PlayableAsset;

// A stretch of a track: its asset plays from `start` for `duration` seconds of timeline time.
struct TimelineClip {
    std::shared_ptr<PlayableAsset> asset;
    double start = 0;
    double duration = 1;
    std::string displayName;

    double end() const { return start + duration; }
};

} // namespace pelto
