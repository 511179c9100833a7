#include "Engine/Core/RoutineScheduler.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TypeName.h"

#include <algorithm>
#include <cmath>

namespace pelto {

namespace {
// Timed waits compare sums of frame lengths with a length that usually came as a float: the slack
// covers both roundings, so "after 0.35 s" or a float 1.7 s ends in the frame that reaches it.
double Slack(double seconds) {
    return 1e-9 + std::abs(seconds) * 1.2e-7;
}
} // namespace

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->ownerName = owner.name();
    Routine::Handle h = routine.Release();
    if (!h) {
        state->status = RoutineStatus::Finished;
        return RoutineHandle(state);
    }
    if (!owner.IsAlive() || !owner.gameObject().activeInHierarchy()) {
        Log::Errorf("a routine cannot start on \"{}\": its object is inactive or destroyed", owner.name());
        h.destroy();
        state->status = RoutineStatus::Finished;
        return RoutineHandle(state);
    }
    state->handle = h;
    state->owner = &owner;
    h.promise().state = state;
    owner.routines_.push_back(state);
    ++running_;
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->status != RoutineStatus::Suspended) {
        return;
    }
    state->status = RoutineStatus::Running;
    state->wait = WaitKind::None;
    state->handle.resume();
    if (state->status != RoutineStatus::Running) {
        return; // already finished from inside (cannot happen today, kept for safety)
    }
    state->status = RoutineStatus::Suspended;
    if (state->stopRequested) {
        Finish(state, true);
    } else if (state->handle.done()) {
        if (auto error = state->handle.promise().error) {
            try {
                FailurePolicy::Run([&] { std::rethrow_exception(error); },
                                   [&](const char* reason) {
                                       return fmt::format("a routine of \"{}\" failed: {}", state->ownerName,
                                                          reason);
                                   });
            } catch (...) {
                // Not a std::exception, so there is no reason to give.
                Log::Errorf("a routine of \"{}\" failed", state->ownerName);
            }
        }
        Finish(state, false);
    }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state, bool stopped) {
    if (state->status == RoutineStatus::Finished) {
        return;
    }
    state->status = RoutineStatus::Finished;
    --running_;
    if (Behaviour* owner = state->owner) {
        auto& list = owner->routines_;
        auto it = std::find(list.begin(), list.end(), state);
        if (it != list.end()) {
            list.erase(it);
        }
        state->owner = nullptr;
    }
    state->until = nullptr;
    Routine::Handle h = state->handle;
    state->handle = {};
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    if (h) {
        h.destroy();
    }
    for (auto& w : waiters) {
        if (w->status != RoutineStatus::Suspended || w->wait != WaitKind::OtherRoutine) {
            continue;
        }
        if (stopped) {
            // Not from inside someone's teardown: the waiter goes on at the next frame step.
            w->wait = WaitKind::Until;
            w->until = [] { return true; };
            frameWaits_.parked.push_back(w);
        } else {
            Resume(w);
        }
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->status == RoutineStatus::Finished) {
        return;
    }
    if (state->status == RoutineStatus::Running) {
        state->stopRequested = true; // stopped from inside its own step: ends when the step does
        return;
    }
    Finish(state, true);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    auto list = owner.routines_;
    for (auto& state : list) {
        Stop(state);
        state->owner = nullptr;
    }
    owner.routines_.clear();
}

void RoutineScheduler::Park(const std::shared_ptr<RoutineState>& state) {
    const TimeState& time = engine_.time();
    state->waitFrame = time.frameCount;
    switch (state->wait) {
    case WaitKind::NextFrame:
    case WaitKind::Until:
        frameWaits_.parked.push_back(state);
        break;
    case WaitKind::ScaledSeconds:
        state->waitStart = time.time;
        frameWaits_.parked.push_back(state);
        break;
    case WaitKind::RealSeconds:
        state->waitStart = engine_.clock().Now();
        frameWaits_.parked.push_back(state);
        break;
    case WaitKind::PhysicsStep:
        physicsWaits_.parked.push_back(state);
        break;
    case WaitKind::EndOfFrame:
        endOfFrameWaits_.parked.push_back(state);
        break;
    case WaitKind::OtherRoutine:
    case WaitKind::None:
        break; // resumed by the other routine's end
    }
}

bool RoutineScheduler::IsReady(const RoutineState& s) const {
    const TimeState& time = engine_.time();
    switch (s.wait) {
    case WaitKind::NextFrame:
        return time.frameCount > s.waitFrame;
    case WaitKind::ScaledSeconds:
        return time.frameCount > s.waitFrame &&
               time.time - s.waitStart + Slack(s.waitSeconds) >= s.waitSeconds;
    case WaitKind::RealSeconds:
        return time.frameCount > s.waitFrame &&
               engine_.clock().Now() - s.waitStart + Slack(s.waitSeconds) >= s.waitSeconds;
    case WaitKind::Until:
        return !s.until || s.until();
    default:
        return true;
    }
}

void RoutineScheduler::RunList(Waits& waits, bool checkReady) {
    // A pass started from inside another over the same list (a routine stepping the frame) gets lists
    // of its own.
    WaitList localBatch, localKeep;
    const bool nested = waits.running;
    WaitList& batch = nested ? localBatch : waits.batch;
    WaitList& keep = nested ? localKeep : waits.keep;
    waits.running = true;
    WaitList& list = waits.parked;
    // The pass takes the waits parked so far; whatever parks meanwhile lands in the emptied list.
    batch.swap(list);
    list.clear();
    keep.clear();
    for (auto& state : batch) {
        if (state->status != RoutineStatus::Suspended) {
            continue;
        }
        bool ready = true;
        if (checkReady) {
            const bool checked = FailurePolicy::Run(
                [&] { ready = IsReady(*state); },
                [&](const char* reason) {
                    return fmt::format("a routine of \"{}\" failed in its wait condition: {}",
                                       state->ownerName, reason);
                });
            if (!checked) {
                Finish(state, false);
                continue;
            }
        }
        if (ready) {
            Resume(state);
        } else {
            keep.push_back(state);
        }
    }
    // Waits parked meanwhile go after the ones still waiting, keeping the order they were made in.
    keep.insert(keep.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list.swap(keep);
    keep.clear();
    batch.clear();
    waits.running = nested;
}

void RoutineScheduler::RunPhysicsWaits() {
    RunList(physicsWaits_, false);
}
void RoutineScheduler::RunFrameWaits() {
    RunList(frameWaits_, true);
}
void RoutineScheduler::RunEndOfFrameWaits() {
    RunList(endOfFrameWaits_, false);
}

} // namespace pelto
