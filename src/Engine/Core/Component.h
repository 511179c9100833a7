#pragma once

#include "Engine/Core/Object.h"

#include <string>
#include <vector>

namespace pelto {

class SceneObject;
class Transform;
class Engine;

// Something attached to a scene object. The engine calls the lifecycle hooks: Awake once, when the
// object is first active in the hierarchy (after the whole scene or template has been built);
// OnEnable/OnDisable when the component starts or stops taking part; OnDestroy when destroyed.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& gameObject() const { return *gameObject_; }
    // Kept beside the owner: scripts and physics ask for it many times a frame.
    Transform& transform() const { return *transform_; }
    const std::string& name() const;
    Engine& engine() const;

    // Whether this component's own switch is on; plain components are always on.
    virtual bool enabledSelf() const { return true; }

    bool IsAwake() const { return awoken_; }
    bool IsEnabledInScene() const { return enableCalled_; }
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Lifecycle;

    SceneObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

} // namespace pelto
