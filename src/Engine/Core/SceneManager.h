#pragma once

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Scene;
class Engine;

enum class LoadSceneMode { Single, Additive };

// Scenes of one engine: builders registered by name, the loaded scenes, and the loads and unloads
// waiting for their moment. A single load takes effect at the end of the frame that asked for it;
// additive loads and unloads complete at the end of the next frame.
class SceneDirector {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneDirector(Engine& engine);
    ~SceneDirector();

    void Register(const std::string& name, Builder builder);
    bool IsRegistered(const std::string& name) const;

    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    // Null when no scene of that name is loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    Scene* ActiveScene() const;
    Scene* GetSceneByName(const std::string& name) const;
    int sceneCount() const { return static_cast<int>(loaded_.size()); }
    Scene& GetSceneAt(int index) const { return *loaded_.at(static_cast<size_t>(index)); }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return loaded_; }

    // The scene new objects go to while a scene is being built, else the active scene (one named
    // "Untitled" is made when nothing is loaded).
    Scene& TargetScene();

    // Runs at the end of each frame.
    void ProcessPending(int64_t frame);
    // Unloads everything, as the engine shuts down.
    void UnloadAll();

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<const std::string&> sceneUnloaded;

private:
    struct Request {
        enum class Kind { LoadSingle, LoadAdditive, Unload } kind;
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int64_t frame;
    };

    void Build(const std::string& name, LoadSceneMode mode, const std::shared_ptr<AsyncOperation>& op);
    void Unload(Scene& scene);

    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::vector<Request> pending_;
    std::vector<Scene*> building_;
    int nextHandle_ = 1;
};

// The scene facade of the running engine.
class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();

private:
    static SceneDirector& Director();
};

} // namespace pelto
