#pragma once

#include "Engine/Timeline/FrameData.h"
#include "Engine/Timeline/Playable.h"

namespace pelto {

// What a timeline clip does while its director plays. One behaviour is made per clip when the
// director builds its graph; the director calls these hooks, all on the main thread.
class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;

    // The director started or stopped playing the whole timeline.
    virtual void OnGraphStart(const Playable& /*playable*/) {}
    virtual void OnGraphStop(const Playable& /*playable*/) {}
    // The timeline entered or left the clip.
    virtual void OnBehaviourPlay(const Playable& /*playable*/, const FrameData& /*info*/) {}
    virtual void OnBehaviourPause(const Playable& /*playable*/, const FrameData& /*info*/) {}
    // Each evaluation while the timeline is inside the clip: PrepareFrame, then ProcessFrame.
    virtual void PrepareFrame(const Playable& /*playable*/, const FrameData& /*info*/) {}
    virtual void ProcessFrame(const Playable& /*playable*/, const FrameData& /*info*/) {}
};

} // namespace pelto
