/*
 * Builds scene objects and passes their later life on: Create makes the object with its Transform,
 * Attach links each further component, and activation and destruction go to Lifecycle. The scene
 * owns the object and the object owns its components. A process-wide counter records structural
 * changes, so code that caches a hierarchy walk can compare it with the value it saw before.
 */
#include "Engine/Core/SceneObject.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Scene.h"

namespace pelto {

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), scene_(&scene) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Current();
    Scene& scene = parent ? parent->gameObject().scene() : engine.scenes().TargetScene();
    std::unique_ptr<SceneObject> object(new SceneObject(engine, scene, std::move(name)));
    SceneObject& ref = *object;
    auto transform = std::make_unique<Transform>();
    // The Transform is wired by hand because Attach copies transform_, which is still null at this
    // point.
    transform->gameObject_ = &ref;
    transform->transform_ = transform.get();
    transform->awoken_ = true;
    ref.transform_ = transform.get();
    ref.components_.push_back(std::move(transform));
    scene.Add(std::move(object));
    if (parent) {
        // With false the fresh local pose is kept and now counts relative to the parent.
        ref.transform_->SetParent(parent, false);
    }
    return ref;
}

namespace {
uint64_t structureVersion = 0;
} // namespace

uint64_t SceneObject::StructureVersion() {
    return structureVersion;
}

void SceneObject::TouchStructure() {
    ++structureVersion;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    TouchStructure();
    // The reference is taken before the move empties the pointer; Lifecycle then gets a component
    // that is already linked and owned.
    Component& c = *component;
    c.gameObject_ = this;
    c.transform_ = transform_;
    components_.push_back(std::move(component));
    Lifecycle::Attached(c);
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) {
        return;
    }
    activeSelf_ = value;
    Lifecycle::RefreshActivation(*this);
}

void Destroy(SceneObject& object) {
    Lifecycle::MarkForDestroy(object);
}
void Destroy(Component& component) {
    Lifecycle::MarkForDestroy(component);
}
void DestroyImmediate(SceneObject& object) {
    Lifecycle::DestroyNow(object);
}
void DestroyImmediate(Component& component) {
    Lifecycle::DestroyNow(component);
}

} // namespace pelto
