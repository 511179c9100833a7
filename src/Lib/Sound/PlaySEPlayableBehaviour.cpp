/*
 * Gets the named effect from SoundManager's cache or loads it, then plays it at full own volume
 * without a limit on copies; without a manager it does nothing.
 */
#include "Lib/Sound/PlaySEPlayableBehaviour.h"

#include "Lib/Sound/SoundManager.h"
#include "Lib/Sound/SoundType.h"

#include <fmt/format.h>

namespace pelto {

void PlaySEPlayableBehaviour::OnBehaviourPlay(const Playable& /*playable*/, const FrameData& /*info*/) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) {
        return;
    }
    manager->PlaySE(manager->LoadAudioClip(fmt::format("Sounds/SE/{0}", playSEFilename), SoundType::SE), 0,
                    1.0f, 1.0f);
}

} // namespace pelto
