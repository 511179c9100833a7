#include "Lib/Scene/TransitionManager.h"

#include "Engine/Core/SceneManager.h"

namespace pelto {

void TransitionManager::LoadScene(GameScenes scene) {
    SceneManager::LoadScene(ToString(scene));
}

} // namespace pelto
