/*
 * Owns a scene's objects in the order they joined. Add and Remove both report a structure change
 * once the list is updated.
 */
#include "Engine/Core/Scene.h"

#include "Engine/Core/SceneObject.h"

#include <algorithm>

namespace pelto {

Scene::Scene(Engine& engine, std::string name, int handle)
    : engine_(engine), name_(std::move(name)), handle_(handle) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_) {
        if (o->transform().parent() == nullptr) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

void Scene::Add(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    // Incremented before use, so the first object gets 1; numbers aren't handed out again after a
    // removal.
    object->sceneOrder_ = ++nextOrder_;
    objects_.push_back(std::move(object));
    SceneObject::TouchStructure();
}

// Passes ownership to the caller, or returns null if the object isn't here. The object's scene
// pointer stays set.
std::unique_ptr<SceneObject> Scene::Remove(SceneObject& object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == objects_.end()) {
        return nullptr;
    }
    std::unique_ptr<SceneObject> out = std::move(*it);
    objects_.erase(it);
    SceneObject::TouchStructure();
    return out;
}

} // namespace pelto
