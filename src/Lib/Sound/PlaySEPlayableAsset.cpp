/*
 * Creates the behaviour that plays this clip's effect, gives it a copy of the name and hands
 * ownership to the caller.
 */
#include "Lib/Sound/PlaySEPlayableAsset.h"

#include "Lib/Sound/PlaySEPlayableBehaviour.h"

namespace pelto {

std::unique_ptr<PlayableBehaviour> PlaySEPlayableAsset::CreatePlayable(SceneObject& /*owner*/) const {
    auto behaviour = std::make_unique<PlaySEPlayableBehaviour>();
    behaviour->PlaySEFilename(playSEFilename);
    return behaviour;
}

} // namespace pelto
