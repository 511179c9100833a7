#include "Engine/UI/EventSystem.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"

#include <algorithm>

namespace pelto {

EventSystem* EventSystem::current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<EventSystem>() : nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& raycastResults) const {
    raycastResults.clear();
    int depth = 0;
    for (const auto& scene : engine().Scenes().LoadedScenes()) {
        for (SceneObject* root : scene->GetRootGameObjects()) {
            if (!root->activeInHierarchy() || root->IsDestroyPending()) {
                continue;
            }
            for (Graphic* g : root->GetComponentsInChildren<Graphic>()) {
                if (g->Raycast(eventData.position)) {
                    raycastResults.push_back({Ref<Graphic>(g), depth, eventData.position});
                }
                ++depth;
            }
        }
    }
    std::stable_sort(raycastResults.begin(), raycastResults.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    PointerEventData data(this);
    data.position = screenPosition;
    std::vector<RaycastResult> out;
    RaycastAll(data, out);
    return out;
}

} // namespace pelto
