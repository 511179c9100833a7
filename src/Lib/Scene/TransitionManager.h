#pragma once

#include "Lib/Extensions/SceneSingleton.h"
#include "Lib/Scene/GameScenes.h"

namespace pelto {

// The scene-wide manager through which the game changes scenes by their identifiers.
class TransitionManager : public SceneSingleton<TransitionManager> {
public:
    // Asks the engine to load the scene in place of every loaded scene; it takes effect at the end
    // of the frame. Returns at once.
    void LoadScene(GameScenes scene);
};

} // namespace pelto
