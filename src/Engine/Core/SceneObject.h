#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pelto {

class Scene;
class ObjectTemplate;

// A scene object: a name, a layer, an active flag, one Transform and its other components, which it
// owns. It belongs to one scene; its children are other objects of that scene.
class SceneObject final : public Object {
public:
    // Makes a new, active object with only a Transform, in the parent's scene (or the scene being built,
    // or the active scene), under `parent` if given.
    static SceneObject& Create(std::string name = "New Object", Transform* parent = nullptr);

    ~SceneObject() override;

    std::string name;
    int layer = 0;
    std::string tag = "Untagged";

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool IsDestroyPending() const { return destroyPending_; }
    // Grows along its scene's object list: a later object in the list has a larger value.
    uint64_t sceneOrder() const { return sceneOrder_; }

    // The template this object was made from, if any; copying a live object rebuilds it from there.
    const std::shared_ptr<const ObjectTemplate>& origin() const { return origin_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its one Transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }

    // Depth first from this object, skipping inactive objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (auto* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform_->children()) {
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    // This object, then its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            if (auto* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    // Moves whenever any object anywhere is added or removed, gains or loses a component, or changes
    // parent, so a walker can keep what it found in the hierarchy until the next change.
    static uint64_t StructureVersion();
    static void TouchStructure();

    int componentCount() const { return static_cast<int>(components_.size()); }
    Component& GetComponentAt(int index) const { return *components_.at(static_cast<size_t>(index)); }

private:
    friend class Lifecycle;
    friend class Scene;
    friend class ObjectTemplate;
    friend SceneObject& Instantiate(const std::shared_ptr<const ObjectTemplate>&, const Vector3*,
                                    const Quaternion*, Transform*, const std::string&);

    SceneObject(Engine& engine, Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (Transform* child : transform_->children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    Engine* engine_;
    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const ObjectTemplate> origin_;
    uint64_t sceneOrder_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// Destroy takes effect at the end of the frame; DestroyImmediate at once. Destroying an object
// destroys its children too. A Transform cannot be destroyed alone: destroy its object.
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);

} // namespace pelto
