#include "Game/Stage/SceneServices.h"

#include "Engine/Core/SceneObject.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Scene/FadeManager.h"
#include "Lib/Scene/TransitionManager.h"
#include "Lib/Sound/SoundManager.h"

namespace pelto {

void SceneServices::Build() {
    SceneObject::Create("TransitionManager").AddComponent<TransitionManager>();
    SceneObject::Create("SoundManager").AddComponent<SoundManager>();
    SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();
    // Opens covered and uncovers, so a reset reads as a new start rather than a jump.
    SceneObject::Create("FadeManager").AddComponent<FadeManager>();
}

} // namespace pelto
