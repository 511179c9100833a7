/*
 * Queues scene loads and unloads and carries them out later, when ProcessPending runs. Requests
 * hold names, which are looked up in the registered builders or the loaded scenes only at that
 * point. Build puts a new scene in the loaded list, fills it and then announces it; Unload
 * destroys the objects, hands the scene to the engine for burial and announces its name.
 * SceneManager forwards static calls to the director of the current engine.
 */
#include "Engine/Core/SceneManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>

namespace pelto {

SceneDirector::SceneDirector(Engine& engine) : engine_(engine) {}

SceneDirector::~SceneDirector() = default;

void SceneDirector::Register(const std::string& name, Builder builder) {
    if (!builder) {
        throw std::invalid_argument("scene \"" + name + "\" needs a builder");
    }
    // Registering a name again replaces its earlier builder.
    builders_[name] = std::move(builder);
}

bool SceneDirector::IsRegistered(const std::string& name) const {
    return builders_.count(name) > 0;
}

void SceneDirector::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered", name);
        return;
    }
    pending_.push_back({Request::Kind::LoadSingle, name, nullptr, engine_.time().frameCount});
}

std::shared_ptr<AsyncOperation> SceneDirector::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Unlike LoadScene, an unknown name is still queued: Build then completes the operation with
    // true, so a caller polling it isn't left waiting.
    if (!IsRegistered(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered", name);
    }
    auto kind = mode == LoadSceneMode::Single ? Request::Kind::LoadSingle : Request::Kind::LoadAdditive;
    pending_.push_back({kind, name, op, engine_.time().frameCount});
    return op;
}

// Returns null, with nothing queued, when no loaded scene has this name.
std::shared_ptr<AsyncOperation> SceneDirector::UnloadSceneAsync(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({Request::Kind::Unload, name, op, engine_.time().frameCount});
    return op;
}

Scene* SceneDirector::ActiveScene() const {
    // The scene loaded longest counts as active; additive loads go behind it.
    return loaded_.empty() ? nullptr : loaded_.front().get();
}

Scene* SceneDirector::GetSceneByName(const std::string& name) const {
    for (const auto& s : loaded_) {
        if (s->name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

// Picks the scene for new objects: the innermost one being built, else the active one, else a new
// "Untitled" scene made on demand.
Scene& SceneDirector::TargetScene() {
    if (!building_.empty()) {
        return *building_.back();
    }
    if (loaded_.empty()) {
        loaded_.push_back(std::make_unique<Scene>(engine_, "Untitled", nextHandle_++));
    }
    return *loaded_.front();
}

void SceneDirector::Build(const std::string& name, LoadSceneMode mode,
                          const std::shared_ptr<AsyncOperation>& op) {
    auto it = builders_.find(name);
    // Tested before anything is unloaded, so a single load of an unknown name leaves the current
    // scenes alone.
    if (it == builders_.end()) {
        if (op) {
            op->Complete(true);
        }
        return;
    }
    if (mode == LoadSceneMode::Single) {
        while (!loaded_.empty()) {
            Unload(*loaded_.back());
        }
    }
    // Listed before its builder runs, so GetSceneByName already finds it during building. The
    // reference below survives growth of the list because each scene has its own allocation.
    loaded_.push_back(std::make_unique<Scene>(engine_, name, nextHandle_++));
    Scene& scene = *loaded_.back();
    building_.push_back(&scene);
    {
        // This scope closes before sceneLoaded is invoked, so listeners see the scene after
        // construction has ended.
        ConstructionScope scope(engine_);
        FailurePolicy::Run(
            [&] { it->second(scene); },
            [&](const char* reason) { return fmt::format("building scene '{}' failed: {}", name, reason); });
        building_.pop_back();
    }
    sceneLoaded.Invoke(scene, mode);
    if (op) {
        op->Complete(false);
    }
}

void SceneDirector::Unload(Scene& scene) {
    scene.loaded_ = false;
    // Destroying can make new objects (an effect spawned in OnDestroy); those go as well.
    for (int guard = 0; !scene.objects_.empty() && guard < 64; ++guard) {
        // The roots come as a separate list, so destroying them can change objects_ during the
        // loop. Each round collects them again, and the limit of 64 rounds stops objects that keep
        // spawning others from looping forever.
        for (SceneObject* root : scene.GetRootGameObjects()) {
            Lifecycle::DestroyNow(*root);
        }
    }
    // Copied first, since ownership of the scene moves to the engine below and the event needs
    // only the name.
    std::string name = scene.name();
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != loaded_.end()) {
        // Objects already buried keep a pointer to their scene until the graveyard empties, so the
        // scene itself is buried with them.
        engine_.BuryScene(std::move(*it));
        loaded_.erase(it);
    }
    sceneUnloaded.Invoke(name);
}

void SceneDirector::ProcessPending(int64_t frame) {
    if (pending_.empty()) {
        return;
    }
    // The queue is taken out whole because builders and event listeners may add requests, which
    // would invalidate a loop over pending_ itself.
    auto requests = std::move(pending_);
    pending_.clear();
    std::vector<Request> later;
    for (auto& r : requests) {
        switch (r.kind) {
        // With a request from frame 10, ProcessPending(10) builds a plain load at once, but keeps
        // one with an operation since 10 >= 10; ProcessPending(11) then builds it.
        case Request::Kind::LoadSingle:
            // A plain load takes effect at the end of the frame that asked; an asynchronous one later.
            if (r.operation && r.frame >= frame) {
                later.push_back(std::move(r));
            } else {
                Build(r.name, LoadSceneMode::Single, r.operation);
            }
            break;
        case Request::Kind::LoadAdditive:
            if (r.frame >= frame) {
                later.push_back(std::move(r));
            } else {
                Build(r.name, LoadSceneMode::Additive, r.operation);
            }
            break;
        case Request::Kind::Unload:
            if (r.frame >= frame) {
                later.push_back(std::move(r));
            } else {
                // Looked up again because an earlier request in this pass may have removed the
                // scene; the operation completes either way.
                if (Scene* s = GetSceneByName(r.name)) {
                    Unload(*s);
                }
                r.operation->Complete(false);
            }
            break;
        }
    }
    // Requests made while these ran (a builder asking for a load) wait their turn too.
    later.insert(later.end(), std::make_move_iterator(pending_.begin()),
                 std::make_move_iterator(pending_.end()));
    // Requests held back come before those made during this pass, which keeps the order of asking.
    pending_ = std::move(later);
}

void SceneDirector::UnloadAll() {
    pending_.clear();
    // Unload erases the scene from loaded_, so the list is read anew each time; this also takes in
    // a scene created by a listener meanwhile.
    while (!loaded_.empty()) {
        Unload(*loaded_.back());
    }
}

SceneDirector& SceneManager::Director() {
    // Resolved on each call, so the static functions follow whichever engine is current.
    return Engine::Current().scenes();
}

void SceneManager::LoadScene(const std::string& name) {
    Director().LoadScene(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Director().LoadSceneAsync(name, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return Director().UnloadSceneAsync(name);
}
Scene* SceneManager::GetActiveScene() {
    return Director().ActiveScene();
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
    return Director().GetSceneByName(name);
}
int SceneManager::sceneCount() {
    return Director().sceneCount();
}

} // namespace pelto
