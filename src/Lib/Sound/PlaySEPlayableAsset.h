#pragma once

#include "Engine/Timeline/PlayableAsset.h"

#include <string>

namespace pelto {

// A timeline clip that plays one effect when the timeline reaches it.
class PlaySEPlayableAsset : public PlayableAsset {
public:
    std::string playSEFilename;

    std::unique_ptr<PlayableBehaviour> CreatePlayable(SceneObject& owner) const override;
};

} // namespace pelto
