#pragma once

namespace pelto {

class Engine;

// Makes an engine the current one while it lives, for code that acts on an engine between its frames
// (building a scene, a query, a test's set-up): the static facades (Time, Input, SceneManager,
// FindObjectOfType, ...) read the current engine. The previous current engine comes back when the
// scope ends; scopes nest.
class EngineScope {
public:
    explicit EngineScope(Engine& engine);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* previous_;
};

} // namespace pelto
