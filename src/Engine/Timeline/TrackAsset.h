#pragma once

#include "Engine/Timeline/TimelineClip.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

// A row of clips in a timeline. A muted track is left out when a director builds its graph.
class TrackAsset {
public:
    std::string name;
    bool muted = false;

    // Throws std::invalid_argument for a null asset, a start that is negative or not finite, or a
    // duration that is not a positive finite number.
    TimelineClip& CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration,
                             std::string displayName = {});
    const std::vector<TimelineClip>& clips() const { return clips_; }
    // The latest clip end; 0 without clips.
    double end() const;

private:
    std::vector<TimelineClip> clips_;
};

} // namespace pelto
