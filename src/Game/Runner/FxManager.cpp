/*
 * Copies effect templates into the scene under the shared container; the lookup by name skips
 * empty slots and hands the first match to the lookup by index.
 */
#include "Game/Runner/FxManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace pelto {

SceneObject* FxManager::CreateFx(int index, Vector3 pos) {
    // An empty slot is treated like an index out of range.
    if (index < 0 || index >= static_cast<int>(particles.size()) || !particles[static_cast<size_t>(index)]) {
        return nullptr;
    }
    return &Instantiate(particles[static_cast<size_t>(index)], pos, Quaternion::Identity(),
                        particleContainer.Get());
}

SceneObject* FxManager::CreateFx(const std::string& name, Vector3 pos) {
    for (size_t i = 0; i < particles.size(); ++i) {
        if (particles[i] && particles[i]->name() == name) {
            return CreateFx(static_cast<int>(i), pos);
        }
    }
    Log::Error(name + " が見つかりません");
    return nullptr;
}

} // namespace pelto
