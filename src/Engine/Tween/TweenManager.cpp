/*
 * Holds an engine's tweens and steps the top-level ones each frame. Killing or adopting a tween
 * does not take it off the lists at once; Compact does that before the next pass. Tweens added
 * during a pass wait in `pending_`, so `tweens_` does not grow while it is being walked. Queries
 * and kills cover both lists.
 */
#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Tween/TweenState.h"

namespace pelto {

namespace {

// A tween with a parent is driven by its sequence; stepping it here as well would advance it
// twice.
bool Gone(const std::shared_ptr<TweenState>& t) {
    return t->killed || t->parent != nullptr;
}

} // namespace

TweenManager& TweenManager::Of(Engine& engine) {
    if (TweenManager* m = Find(engine)) {
        return *m;
    }
    TweenManager& manager = engine.AddSubsystem(std::unique_ptr<TweenManager>(new TweenManager()));
    // Added only when the manager is created, since a second hook would step the tweens twice a
    // frame. The captured references hold because the engine owns the manager.
    engine.AddHook(FramePhase::Tweens, [&manager, &engine] {
        const TimeState& time = engine.time();
        manager.Update(time.delta, time.unscaledDelta);
    });
    return manager;
}

TweenManager& TweenManager::Current() {
    return Of(Engine::Current());
}

TweenManager* TweenManager::Find(const Engine& engine) {
    return engine.FindSubsystem<TweenManager>();
}

TweenManager::~TweenManager() {
    // Callbacks may hold handles of their own tween; dropping them breaks those cycles.
    for (const auto& list : {&tweens_, &pending_}) {
        for (const auto& t : *list) {
            t->Release();
        }
    }
}

void TweenManager::Add(const std::shared_ptr<TweenState>& tween) {
    (updating_ ? pending_ : tweens_).push_back(tween);
}

void TweenManager::Update(double scaledSeconds, double unscaledSeconds) {
    Compact();
    updating_ = true;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: a callback may kill this tween or others, which only marks them.
        std::shared_ptr<TweenState> t = tweens_[i];
        if (Gone(t)) {
            continue;
        }
        const bool stepped =
            FailurePolicy::Run([&] { t->Step(t->unscaledTime ? unscaledSeconds : scaledSeconds); },
                               [&t](const char* reason) {
                                   return fmt::format("a tween{} failed and was killed: {}",
                                                      t->id.empty() ? "" : " \"" + t->id + "\"", reason);
                               });
        // Marked directly rather than through Kill, so onKill does not run for a failed tween; the
        // next Compact releases it.
        if (!stepped) {
            t->killed = true;
        }
    }
    updating_ = false;
    for (auto& t : pending_) {
        tweens_.push_back(std::move(t));
    }
    pending_.clear();
}

// Killed tweens drop their callbacks here and not in Kill, which may itself be running inside one
// of them. Adopted tweens just leave the list, as their sequence still needs them.
void TweenManager::Compact() {
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) {
        if (t->killed) {
            t->Release();
            return true;
        }
        return t->parent != nullptr;
    });
}

// Copies the pointers, so callbacks fired by a kill can add tweens without disturbing the caller's
// loop.
std::vector<std::shared_ptr<TweenState>> TweenManager::Snapshot() const {
    std::vector<std::shared_ptr<TweenState>> all;
    all.reserve(tweens_.size() + pending_.size());
    for (const auto& list : {&tweens_, &pending_}) {
        for (const auto& t : *list) {
            if (!Gone(t)) {
                all.push_back(t);
            }
        }
    }
    return all;
}

int TweenManager::Kill(const void* target, bool complete) {
    int n = 0;
    for (const auto& t : Snapshot()) {
        // Checked again because an earlier kill in this loop may have run a callback that killed
        // this one too; it is then not counted here.
        if (t->target == target && !t->killed) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (const auto& t : Snapshot()) {
        if (!t->killed) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

// Paused tweens count. No callbacks run here, so the lists are walked without a snapshot.
bool TweenManager::IsTweening(const void* target) const {
    for (const auto& list : {&tweens_, &pending_}) {
        for (const auto& t : *list) {
            if (!Gone(t) && t->target == target && !t->completed) {
                return true;
            }
        }
    }
    return false;
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(Snapshot().size());
}

} // namespace pelto
