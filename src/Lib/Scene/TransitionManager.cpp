/*
 * Changes scenes by passing their names to SceneManager and records the additive ones in
 * loadedSceneList. The public calls for additive loading and for unloading only start a routine,
 * which waits for the engine's operation and then updates the list. Exists therefore trails the
 * requests: a scene is still missing while it loads and still listed while UnloadScene is closing
 * it.
 */
#include "Lib/Scene/TransitionManager.h"

#include "Engine/Core/SceneManager.h"
#include "Lib/Extensions/ActionExtensions.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace pelto {

void TransitionManager::LoadScene(GameScenes scene) {
    SceneManager::LoadScene(ToString(scene));
}

void TransitionManager::LoadSceneAdditive(GameScenes scene, SceneType sceneType) {
    StartRoutine(_LoadSceneAdditive(scene, sceneType));
}

void TransitionManager::UnloadScene(GameScenes scene) {
    UnloadScene(scene, ActionExtensions::EmptyAction());
}

void TransitionManager::UnloadScene(GameScenes scene, std::function<void()> callback) {
    // Checked here, where the caller can still see why; inside the routine it would only end it.
    if (!callback) {
        throw std::invalid_argument(
            "TransitionManager::UnloadScene: the callback is empty; pass ActionExtensions::EmptyAction()");
    }
    StartRoutine(_UnloadScene(scene, std::move(callback)));
}

bool TransitionManager::Exists(GameScenes scene) const {
    return std::any_of(loadedSceneList.begin(), loadedSceneList.end(),
                       [scene](const auto& pair) { return pair.second == scene; });
}

Routine TransitionManager::_LoadSceneAdditive(GameScenes scene, SceneType sceneType) {
    const std::shared_ptr<AsyncOperation> operation =
        SceneManager::LoadSceneAsync(ToString(scene), LoadSceneMode::Additive);
    // The lambda holds its own shared_ptr, which keeps the operation alive while the wait polls
    // it.
    auto done = [operation] { return operation->isDone(); };
    co_await WaitUntil(done);
    // Listed even when the engine could not load it: it has already said why.
    loadedSceneList.emplace_back(sceneType, scene);
}

Routine TransitionManager::_UnloadScene(GameScenes scene, std::function<void()> callback) {
    const std::shared_ptr<AsyncOperation> operation = SceneManager::UnloadSceneAsync(ToString(scene));
    if (operation) {
        auto done = [operation] { return operation->isDone(); };
        co_await WaitUntil(done);
    } else {
        // Without an operation there is nothing to poll, but the callback still comes a frame
        // later and not at once.
        co_await NextFrame();
    }
    // Searched after the wait, since the list may have changed meanwhile. One pair goes at most,
    // so a scene opened twice stays listed once.
    auto first = std::find_if(loadedSceneList.begin(), loadedSceneList.end(),
                              [scene](const auto& pair) { return pair.second == scene; });
    // The pair may be gone already, because _ResetScene drops it itself.
    if (first != loadedSceneList.end()) {
        loadedSceneList.erase(first);
    }
    callback();
}

Routine TransitionManager::_ResetScene() {
    std::vector<RoutineHandle> unloads;
    // Going backwards keeps the indexes still to be visited valid after an erase. With A, B and C
    // listed and B ManualUnloadOnly, C goes first, then A, and B stays.
    for (size_t i = loadedSceneList.size(); i-- > 0;) {
        if (loadedSceneList[i].first == SceneType::ManualUnloadOnly) {
            continue;
        }
        const GameScenes scene = loadedSceneList[i].second;
        unloads.push_back(StartRoutine(_UnloadScene(scene, ActionExtensions::EmptyAction())));
        loadedSceneList.erase(loadedSceneList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The unloads were started above and run side by side, so waiting for them in turn lasts about
    // as long as the slowest.
    for (const RoutineHandle& unload : unloads) {
        co_await WaitFor(unload);
    }
}

} // namespace pelto
