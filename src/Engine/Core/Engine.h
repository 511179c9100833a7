#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/FrameClock.h"
#include "Engine/Core/FramePhase.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/RoutineScheduler.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/RenderState.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace pelto {

class Audio;
class Behaviour;
class Component;
class PlayerPrefsStore;
class Scene;
class SceneObject;

struct EngineOptions {
    // Headless frames have this fixed length (seconds); 0 measures the wall clock instead.
    double fixedFrameSeconds = 1.0 / 60.0;
    double fixedStep = 0.02;
    uint32_t seed = 0;
    int screenWidth = 540;
    int screenHeight = 960;
    // Where saves and stored preferences live; empty for an engine that keeps nothing.
    std::filesystem::path dataFolder{};
    // The sound output: "null", "default", "loopback" or "wave:FILE" (see AudioOutputChoice).
    std::string audio = "null";
};

// Time spent in each step of the last frame and in total, for profiling and benchmarks.
struct FrameProfile {
    std::array<double, static_cast<size_t>(FramePhase::Count)> lastSeconds{};
    std::array<double, static_cast<size_t>(FramePhase::Count)> totalSeconds{};
    int64_t frames = 0;
    int fixedStepsLastFrame = 0;
};

// One running game: its scenes, clocks, input, screen, routines and subsystems, and the frame loop.
// Engines in one process share no engine state (the layer names, a project setting and the
// hierarchy's change counters stay process-wide). The static facades (Time, Input, Screen,
// SceneManager, Random, FindObjectOfType, ...) read the current engine: the one whose Frame (or
// constructor, destructor) is running, otherwise the one most recently made current. A new engine
// makes itself current; when one is destroyed, the engine that was current before it comes back.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();
    // Makes this the current engine until another is made current (see EngineScope for a while).
    void MakeCurrent();

    // Runs one frame: every step of FramePhase in order.
    void Frame();
    void RunFrames(int count);

    // Extension points for the subsystems that plug into the frame (physics, tweens, animators,
    // renderer, platform events). Hooks of one phase run in the order they were added.
    using Hook = std::function<void()>;
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);

    // Tells every live behaviour that the application was paused or resumed (focus lost, minimised).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Raised on each change of the pause, after the behaviours were told (a recording of the play).
    Event<bool> applicationPauseChanged;

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    const EngineOptions& options() const { return options_; }
    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    ScreenState& screen() { return screen_; }
    SceneDirector& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    FrameClock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<FrameClock> clock) { clock_ = std::move(clock); }
    const FrameProfile& profile() const { return profile_; }
    PlayerPrefsStore& prefs() { return *prefs_; }
    Audio& audio() { return *audio_; }
    RenderState& render() { return render_; }
    // What Random draws from while this engine is current; seeded from options().seed at boot.
    Random::State& random() { return random_; }
    // Keeps an unloaded scene until the objects it held are freed at the end of the frame.
    void BuryScene(std::unique_ptr<Scene> scene) { graveyardScenes_.push_back(std::move(scene)); }

    // The components whose per-frame hooks the frame runs, in the order they were enabled.
    int liveBehaviourCount() const;

    // The engine's subsystems (physics, tweens, streams, the per-frame component lists, cameras,
    // ...): at most one of each type, made on first use and owned by the engine. They are destroyed
    // with it after every scene is gone, in the reverse order of their making.
    template <class T>
    T* FindSubsystem() const;
    // The subsystem of type T, made as T(engine) or T() when there is none yet.
    template <class T>
    T& Subsystem();
    // Hands the engine a subsystem made elsewhere (one with a private constructor). Throws
    // std::logic_error when there is one of that type already.
    template <class T>
    T& AddSubsystem(std::unique_ptr<T> subsystem);

    // Finds the first live component of type T on an object active in the hierarchy, across the
    // loaded scenes in load order.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

private:
    friend class Lifecycle;
    friend class Behaviour;
    friend class EngineScope;

    // Makes `engine` current and returns the engine that was; Leave puts that one back (or, when it
    // is gone, the engine most recently made current).
    static Engine* Enter(Engine& engine);
    static void Leave(Engine* previous);
    void Forget(Engine* previous);

    static size_t NextSubsystemKey();
    template <class T>
    static size_t SubsystemKey() {
        static const size_t key = NextSubsystemKey();
        return key;
    }
    void* StoreSubsystem(size_t key, std::shared_ptr<void> subsystem, const std::type_info& type);
    void DestroySubsystems();

    void RunHooks(FramePhase phase);
    template <class F>
    void ForEachStarted(uint8_t hook, F&& f);
    void MarkHookEmpty(int registryIndex, uint8_t hook) {
        if (registryIndex >= 0) {
            behaviours_[static_cast<size_t>(registryIndex)].emptyHooks |= hook;
        }
    }
    void RunStarts();
    void RunFixedSteps();
    void CompactBehaviours();

    EngineOptions options_;
    std::unique_ptr<FrameClock> clock_;
    TimeState time_;
    InputState input_;
    ScreenState screen_;
    RenderState render_;
    Random::State random_;
    RoutineScheduler routines_;
    SceneDirector scenes_;
    FrameProfile profile_;
    std::unique_ptr<PlayerPrefsStore> prefs_;
    std::unique_ptr<Audio> audio_;

    // By type key; the order list says which to destroy first.
    std::vector<std::shared_ptr<void>> subsystems_;
    std::vector<size_t> subsystemOrder_;

    // Shared, so a hook that adds or removes hooks while its phase runs cannot move or free itself.
    struct HookEntry {
        int id;
        std::shared_ptr<Hook> hook;
    };
    std::array<std::vector<HookEntry>, static_cast<size_t>(FramePhase::Count)> hooks_;
    int nextHookId_ = 1;
    int hooksRunning_ = 0;
    bool hooksRemoved_ = false;

    // Lifecycle bookkeeping (see Lifecycle).
    // Kept with the hooks a behaviour has shown to be empty, so the frame does not touch it for them.
    struct Registered {
        Behaviour* behaviour;
        uint8_t emptyHooks;
    };
    std::vector<Registered> behaviours_;
    bool behavioursHoles_ = false;
    int iterating_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;
    int constructionDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<std::unique_ptr<SceneObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::vector<std::unique_ptr<Scene>> graveyardScenes_;

    double physicsAccumulator_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

} // namespace pelto

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

namespace pelto {

template <class T>
T* Engine::FindObjectOfType() const {
    for (const auto& scene : scenes_.LoadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy() || !object->IsAlive()) {
                continue;
            }
            if (auto* c = object->GetComponent<T>()) {
                return c;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& scene : scenes_.LoadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy() || !object->IsAlive()) {
                continue;
            }
            for (auto* c : object->GetComponents<T>()) {
                out.push_back(c);
            }
        }
    }
    return out;
}

template <class T>
T* Engine::FindSubsystem() const {
    const size_t key = SubsystemKey<T>();
    return key < subsystems_.size() ? static_cast<T*>(subsystems_[key].get()) : nullptr;
}

template <class T>
T& Engine::Subsystem() {
    if (T* found = FindSubsystem<T>()) {
        return *found;
    }
    if constexpr (std::is_constructible_v<T, Engine&>) {
        return AddSubsystem(std::make_unique<T>(*this));
    } else {
        return AddSubsystem(std::make_unique<T>());
    }
}

template <class T>
T& Engine::AddSubsystem(std::unique_ptr<T> subsystem) {
    if (!subsystem) {
        throw std::invalid_argument("Engine::AddSubsystem needs a subsystem, got none");
    }
    return *static_cast<T*>(
        StoreSubsystem(SubsystemKey<T>(), std::shared_ptr<T>(std::move(subsystem)), typeid(T)));
}

template <class T>
T* FindObjectOfType() {
    return Engine::Current().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return Engine::Current().FindObjectsOfType<T>();
}

} // namespace pelto
