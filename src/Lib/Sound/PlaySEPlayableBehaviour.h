#pragma once

#include "Engine/Timeline/PlayableBehaviour.h"

#include <string>

namespace pelto {

// Plays one effect when the timeline enters its clip; nothing else.
class PlaySEPlayableBehaviour : public PlayableBehaviour {
public:
    std::string playSEFilename;

    void PlaySEFilename(std::string value) { playSEFilename = std::move(value); }

    void OnBehaviourPlay(const Playable& playable, const FrameData& info) override;
};

} // namespace pelto
