#include "Engine/Core/Engine.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Core/EngineScope.h"
#include "Engine/Core/EngineStartup.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TypeName.h"
#include "Engine/Storage/PlayerPrefsStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// The engine the facades read, and every live engine, the one most recently made current last.
Engine* current = nullptr;

std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

bool IsLive(const Engine* engine) {
    const auto& live = LiveEngines();
    return engine && std::find(live.begin(), live.end(), engine) != live.end();
}

Engine* MostRecentlyCurrent() {
    const auto& live = LiveEngines();
    return live.empty() ? nullptr : live.back();
}

std::atomic<size_t> nextSubsystemKey{0};

// Times one step of the frame into the profile.
class PhaseTimer {
public:
    PhaseTimer(FrameProfile& profile, FramePhase phase)
        : profile_(profile), index_(static_cast<size_t>(phase)), start_(std::chrono::steady_clock::now()) {}
    ~PhaseTimer() {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        profile_.lastSeconds[index_] += s;
        profile_.totalSeconds[index_] += s;
    }

private:
    FrameProfile& profile_;
    size_t index_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

Engine::Engine(EngineOptions options)
    : options_(options), routines_(*this), scenes_(*this),
      prefs_(std::make_unique<PlayerPrefsStore>(options_.dataFolder)) {
    // Current from the start, so everything made below belongs to this engine.
    Engine* previous = current;
    LiveEngines().push_back(this);
    current = this;
    try {
        // First, so nothing made below draws from an unseeded state.
        Random::InitState(options_.seed);
        if (options_.fixedFrameSeconds > 0) {
            clock_ = std::make_unique<FixedFrameClock>(options_.fixedFrameSeconds);
        } else {
            clock_ = std::make_unique<SteadyFrameClock>();
        }
        time_.fixedStep = options_.fixedStep;
        screen_.SetSize(options_.screenWidth, options_.screenHeight);
        audio_ = std::make_unique<Audio>(*this, options_.audio);
        // Last, so the game's start-up settings can use the facades and win over the defaults.
        EngineStartup::RunAll(*this);
    } catch (...) {
        DestroySubsystems();
        audio_.reset();
        Forget(previous);
        throw;
    }
}

Engine::~Engine() {
    Engine* previous = current;
    current = this;
    shuttingDown_ = true;
    scenes_.UnloadAll();
    Lifecycle::RunDeferredDestroys(*this);
    Lifecycle::EmptyGraveyard(*this);
    graveyardScenes_.clear();
    // Once no component is left to call them.
    DestroySubsystems();
    // After every source is gone, and while the hooks it added still exist.
    audio_.reset();
    // After the scenes, whose OnDestroy may still change a preference.
    prefs_->SaveAtShutdown();
    Forget(previous);
}

void Engine::Forget(Engine* previous) {
    std::erase(LiveEngines(), this);
    current = previous != this && IsLive(previous) ? previous : MostRecentlyCurrent();
}

Engine& Engine::Current() {
    if (!current) {
        throw std::logic_error("no engine is running");
    }
    return *current;
}

Engine* Engine::TryCurrent() {
    return current;
}

void Engine::MakeCurrent() {
    auto& live = LiveEngines();
    std::erase(live, this);
    live.push_back(this);
    current = this;
}

Engine* Engine::Enter(Engine& engine) {
    Engine* previous = current;
    current = &engine;
    return previous;
}

void Engine::Leave(Engine* previous) {
    current = IsLive(previous) ? previous : MostRecentlyCurrent();
}

size_t Engine::NextSubsystemKey() {
    return nextSubsystemKey++;
}

void* Engine::StoreSubsystem(size_t key, std::shared_ptr<void> subsystem, const std::type_info& type) {
    if (key >= subsystems_.size()) {
        subsystems_.resize(key + 1);
    }
    if (subsystems_[key]) {
        throw std::logic_error("the engine has a " + ShortTypeName(type) + " already");
    }
    subsystems_[key] = std::move(subsystem);
    subsystemOrder_.push_back(key);
    return subsystems_[key].get();
}

void Engine::DestroySubsystems() {
    // One at a time from the newest, so an older one is still there for a newer one's destructor; one
    // made while they go is destroyed too.
    while (!subsystemOrder_.empty()) {
        const size_t key = subsystemOrder_.back();
        subsystemOrder_.pop_back();
        std::shared_ptr<void> doomed = std::move(subsystems_[key]);
        subsystems_[key].reset();
        doomed.reset();
    }
}

int Engine::AddHook(FramePhase phase, Hook hook) {
    switch (phase) {
    case FramePhase::Platform:
    case FramePhase::Input:
    case FramePhase::Physics:
    case FramePhase::Contacts:
    case FramePhase::Navigation:
    case FramePhase::Tweens:
    case FramePhase::Streams:
    case FramePhase::Animators:
    case FramePhase::Particles:
    case FramePhase::Cameras:
    case FramePhase::Render:
    case FramePhase::EndOfFrame:
        break;
    default:
        // Behaviours and routines own the other steps; a hook there would silently never run.
        throw std::invalid_argument(std::string("the frame runs no hooks in its ") + FramePhaseName(phase) +
                                    " step; use Platform, Input, Physics, Contacts, Navigation, Tweens, "
                                    "Streams, Animators, Particles, "
                                    "Cameras, Render or EndOfFrame");
    }
    if (!hook) {
        throw std::invalid_argument("Engine::AddHook needs a hook, got an empty one");
    }
    int id = nextHookId_++;
    hooks_[static_cast<size_t>(phase)].push_back({id, std::make_shared<Hook>(std::move(hook))});
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& list : hooks_) {
        if (hooksRunning_ > 0) {
            // A pass is walking the lists: empty the entry now, drop it when the pass ends.
            for (HookEntry& e : list) {
                if (e.id == id) {
                    e.hook.reset();
                    hooksRemoved_ = true;
                }
            }
        } else {
            std::erase_if(list, [id](const HookEntry& e) { return e.id == id; });
        }
    }
}

void Engine::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<size_t>(phase)];
    // Hooks added during the pass run from the next pass; hooks removed during it do not run. The
    // running hook is held by its own reference, so growing the list cannot move or free it.
    const size_t count = list.size();
    ++hooksRunning_;
    for (size_t i = 0; i < count; ++i) {
        if (const std::shared_ptr<Hook> hook = list[i].hook) {
            FailurePolicy::Run(*hook, [phase](const char* reason) {
                return fmt::format("a frame hook of the {} step failed: {}", FramePhaseName(phase), reason);
            });
        }
    }
    if (--hooksRunning_ == 0 && hooksRemoved_) {
        hooksRemoved_ = false;
        for (auto& each : hooks_) {
            std::erase_if(each, [](const HookEntry& e) { return !e.hook; });
        }
    }
}

int Engine::liveBehaviourCount() const {
    int n = 0;
    for (const auto& r : behaviours_) {
        n += r.behaviour != nullptr;
    }
    return n;
}

template <class F>
void Engine::ForEachStarted(uint8_t hook, F&& f) {
    ++iterating_;
    // Behaviours enabled during the pass are not started yet, so the size at the start is enough.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        const Registered& r = behaviours_[i];
        if (r.behaviour && !(r.emptyHooks & hook) && r.behaviour->started_) {
            f(*r.behaviour);
        }
    }
    --iterating_;
}

void Engine::CompactBehaviours() {
    if (iterating_ > 0 || !behavioursHoles_) {
        return;
    }
    size_t out = 0;
    for (const Registered& r : behaviours_) {
        if (r.behaviour) {
            r.behaviour->registryIndex_ = static_cast<int>(out);
            behaviours_[out++] = r;
        }
    }
    behaviours_.resize(out);
    behavioursHoles_ = false;
}

void Engine::RunStarts() {
    Lifecycle::RunStarts(*this);
}

void Engine::RunFixedSteps() {
    const double step = time_.fixedStep;
    physicsAccumulator_ += std::min(time_.delta, time_.maximumDeltaTime);
    profile_.fixedStepsLastFrame = 0;
    // The slack keeps 0.02 s steps exact against sums of 1/60 s frames.
    while (physicsAccumulator_ + 1e-9 >= step) {
        physicsAccumulator_ -= step;
        ++profile_.fixedStepsLastFrame;
        time_.BeginFixedStep();
        {
            PhaseTimer t(profile_, FramePhase::FixedUpdate);
            ForEachStarted(Behaviour::kFixedUpdateHook, [](Behaviour& b) {
                FailurePolicy::Hook(b, "FixedUpdate", [&] { b.FixedUpdate(); });
            });
        }
        {
            PhaseTimer t(profile_, FramePhase::Physics);
            RunHooks(FramePhase::Physics);
        }
        {
            PhaseTimer t(profile_, FramePhase::Contacts);
            RunHooks(FramePhase::Contacts);
        }
        {
            PhaseTimer t(profile_, FramePhase::PhysicsWaits);
            routines_.RunPhysicsWaits();
        }
        time_.EndFixedStep();
    }
    if (physicsAccumulator_ < 0) {
        physicsAccumulator_ = 0;
    }
}

// One frame, in the engine's fixed order. This is the only place the order is written down.
void Engine::Frame() {
    EngineScope scope(*this);
    profile_.lastSeconds.fill(0);
    time_.BeginFrame(clock_->NextFrame(), clock_->Now());
    {
        // The window's events must be queued before this frame's input is applied, or every press
        // would reach the game a frame late.
        PhaseTimer t(profile_, FramePhase::Platform);
        RunHooks(FramePhase::Platform);
    }
    {
        PhaseTimer t(profile_, FramePhase::Input);
        input_.BeginFrame();
        RunHooks(FramePhase::Input);
    }
    {
        PhaseTimer t(profile_, FramePhase::Start);
        RunStarts();
    }
    RunFixedSteps();
    {
        PhaseTimer t(profile_, FramePhase::Update);
        ForEachStarted(Behaviour::kUpdateHook,
                       [](Behaviour& b) { FailurePolicy::Hook(b, "Update", [&] { b.Update(); }); });
    }
    {
        PhaseTimer t(profile_, FramePhase::FrameWaits);
        routines_.RunFrameWaits();
    }
    {
        // After the routines too, so a destination set in either is followed this frame.
        PhaseTimer t(profile_, FramePhase::Navigation);
        RunHooks(FramePhase::Navigation);
    }
    {
        PhaseTimer t(profile_, FramePhase::Tweens);
        RunHooks(FramePhase::Tweens);
    }
    {
        // After the tweens, so a stream reading a tweened value sees this frame's.
        PhaseTimer t(profile_, FramePhase::Streams);
        RunHooks(FramePhase::Streams);
    }
    {
        PhaseTimer t(profile_, FramePhase::Animators);
        RunHooks(FramePhase::Animators);
    }
    {
        // After the animators, so particles emitted from an animated node start from this frame's pose.
        PhaseTimer t(profile_, FramePhase::Particles);
        RunHooks(FramePhase::Particles);
    }
    {
        PhaseTimer t(profile_, FramePhase::LateUpdate);
        ForEachStarted(Behaviour::kLateUpdateHook,
                       [](Behaviour& b) { FailurePolicy::Hook(b, "LateUpdate", [&] { b.LateUpdate(); }); });
    }
    {
        PhaseTimer t(profile_, FramePhase::Cameras);
        RunHooks(FramePhase::Cameras);
    }
    {
        PhaseTimer t(profile_, FramePhase::Render);
        // The overlay pass first, so the renderer hook draws its pictures over everything else.
        render_.overlay.Clear();
        ForEachStarted(Behaviour::kOverlayHook,
                       [](Behaviour& b) { FailurePolicy::Hook(b, "OnOverlay", [&] { b.OnOverlay(); }); });
        RunHooks(FramePhase::Render);
    }
    {
        PhaseTimer t(profile_, FramePhase::EndOfFrame);
        routines_.RunEndOfFrameWaits();
        RunHooks(FramePhase::EndOfFrame);
    }
    {
        PhaseTimer t(profile_, FramePhase::Destroy);
        Lifecycle::RunDeferredDestroys(*this);
    }
    {
        PhaseTimer t(profile_, FramePhase::SceneLoad);
        scenes_.ProcessPending(time_.frameCount);
        Lifecycle::RunDeferredDestroys(*this);
        Lifecycle::EmptyGraveyard(*this);
        graveyardScenes_.clear();
    }
    CompactBehaviours();
    ++profile_.frames;
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) {
        Frame();
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    EngineScope scope(*this);
    ++iterating_;
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Behaviour* b = behaviours_[i].behaviour) {
            FailurePolicy::Hook(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
        }
    }
    --iterating_;
    CompactBehaviours();
    applicationPauseChanged.Invoke(paused);
}

} // namespace pelto
