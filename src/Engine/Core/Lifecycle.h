#pragma once

namespace pelto {

class Behaviour;
class Component;
class Engine;
class SceneObject;

// The engine's rules for when components are woken, enabled, disabled and destroyed. Everything
// that changes those states goes through here, so the rules live in one place.
class Lifecycle {
public:
    static void Attached(Component& component);
    static void RefreshActivation(SceneObject& root);
    static void SetEnabled(Behaviour& behaviour, bool value);

    static void MarkForDestroy(SceneObject& object);
    static void MarkForDestroy(Component& component);
    static void DestroyNow(SceneObject& object);
    static void DestroyNow(Component& component);

    static void BeginConstruction(Engine& engine);
    static void EndConstruction(Engine& engine);

    static void RunStarts(Engine& engine);
    static void RunDeferredDestroys(Engine& engine);
    static void EmptyGraveyard(Engine& engine);

private:
    static void Wake(Component& component);
    static void Enable(Component& component);
    static void Disable(Component& component);
    static void Register(Behaviour& behaviour);
    static void Unregister(Behaviour& behaviour);
};

// While one lives, components added are woken only when the outermost scope ends: a scene builder or
// template builder can set every field before Awake runs.
class ConstructionScope {
public:
    explicit ConstructionScope(Engine& engine) : engine_(engine) { Lifecycle::BeginConstruction(engine_); }
    ~ConstructionScope() { Lifecycle::EndConstruction(engine_); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

private:
    Engine& engine_;
};

} // namespace pelto
