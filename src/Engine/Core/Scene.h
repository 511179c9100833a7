#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class SceneObject;
class Engine;

// A loaded scene: it owns its objects (in creation order). Roots are the objects without a parent.
class Scene {
public:
    Scene(Engine& engine, std::string name, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::vector<SceneObject*> GetRootGameObjects() const;
    int objectCount() const { return static_cast<int>(objects_.size()); }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Lifecycle;
    friend class SceneDirector;

    void Add(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Remove(SceneObject& object);

    Engine& engine_;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Stamps objects as they join, so their order in objects_ can be compared without a search.
    uint64_t nextOrder_ = 0;
};

} // namespace pelto
