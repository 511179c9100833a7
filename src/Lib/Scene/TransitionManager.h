#pragma once

#include "Engine/Core/Routine.h"
#include "Lib/Extensions/SceneSingleton.h"
#include "Lib/Scene/GameScenes.h"
#include "Lib/Scene/SceneType.h"

#include <functional>
#include <utility>
#include <vector>

namespace pelto {

// The scene-wide manager through which the game changes scenes by their identifiers. It keeps its own
// record of the additional scenes it opened (never compared with the engine's list), so it can tell
// whether one is open and close all ordinary ones at once.
class TransitionManager : public SceneSingleton<TransitionManager> {
public:
    // Additional scenes in the order their loading finished.
    std::vector<std::pair<SceneType, GameScenes>> loadedSceneList;

    // Asks the engine to load the scene in place of every loaded scene; it takes effect at the end
    // of the frame. Returns at once; the list is not touched.
    void LoadScene(GameScenes scene);
    // Opens the scene over the loaded ones; it is listed once its load has completed. Opening a scene
    // twice loads a second copy. Returns at once.
    void LoadSceneAdditive(GameScenes scene, SceneType sceneType = SceneType::Default);
    // Closes the scene; once that has completed, drops its first pair from the list and calls back.
    // Throws std::invalid_argument for an empty callback.
    void UnloadScene(GameScenes scene);
    void UnloadScene(GameScenes scene, std::function<void()> callback);
    bool Exists(GameScenes scene) const;

    // The routines behind the operations above, run on this manager.
    Routine _LoadSceneAdditive(GameScenes scene, SceneType sceneType);
    Routine _UnloadScene(GameScenes scene, std::function<void()> callback);
    // Closes every listed scene that is not ManualUnloadOnly, all requested at once, newest first;
    // ends when the last of them has closed. Nothing in the game starts it.
    Routine _ResetScene();
};

} // namespace pelto
