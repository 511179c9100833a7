/*
 * Turns a primary button press into an effect instance under this node. Update checks for a
 * camera, then for a blocking interface piece, and only then calls InstantiateEffect with the
 * pointer position.
 */
#include "Lib/Effects/TouchEffectManager.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/PointerEventData.h"

#include <vector>

namespace pelto {

Camera* TouchEffectManager::EffectCamera() {
    const std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.size() <= 1) {
        return Camera::main();
    }
    Camera* best = nullptr;
    // Acts as a floor: cameras at depths -10 and -12 leave best null, and Update then shows
    // nothing.
    float depth = -10;
    for (Camera* c : cameras) {
        if (c->depth() > depth) {
            depth = c->depth();
            best = c;
        }
    }
    return best;
}

void TouchEffectManager::Update() {
    if (!Input::GetMouseButtonDown(0)) {
        return;
    }
    // Only the camera's existence matters here; the pointer position is not converted through it.
    if (!EffectCamera()) {
        return;
    }
    const Vector3 pointer = Input::MousePosition();
    if (EventSystem* events = EventSystem::current()) {
        PointerEventData data(events);
        data.position = Vector2(pointer.x, pointer.y);
        events->RaycastAll(data, raycastResults);
        // Every hit is examined, not just the first, so a match further down the list also
        // suppresses the effect. Without an event system this test is skipped.
        for (const RaycastResult& hit : raycastResults) {
            if (SceneObject* o = hit.gameObject(); o && o->name.find("shareButton") != std::string::npos) {
                return;
            }
        }
    }
    InstantiateEffect(Vector3(pointer.x, pointer.y, 0), transform());
}

void TouchEffectManager::InstantiateEffect(Vector3 position, Transform& parent) {
    if (!effectTemplate) {
        return;
    }
    Instantiate(effectTemplate, position, Quaternion::Identity(), &parent);
}

void TouchEffectManager::AllDestroyEffects() {
    if (!effectTemplate) {
        return;
    }
    for (Transform* child : transform().children()) {
        // No list of spawned effects is kept, so they are recognised by name.
        if (child->gameObject().name.find(effectTemplate->name()) != std::string::npos) {
            Destroy(child->gameObject());
        }
    }
}

} // namespace pelto
