/*
 * Covers a routine's ownership and its way into a wait. A Routine destroys its coroutine unless
 * Release handed it on; a WaitAwaiter copies the wait into the shared state, then parks it with
 * the scheduler.
 */
#include "Engine/Core/Routine.h"

#include "Engine/Core/RoutineScheduler.h"

namespace pelto {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy(); // never started
    }
}

void RoutineHandle::Stop() {
    if (state_ && state_->scheduler) {
        state_->scheduler->Stop(state_);
    }
}

namespace routine_detail {

bool WaitAwaiter::await_ready() const {
    switch (kind) {
    case WaitKind::Until:
        // An empty condition counts as met, so the routine runs on without suspending.
        return !until || until();
    case WaitKind::OtherRoutine:
        return !other || other->status == RoutineStatus::Finished;
    default:
        return false;
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& state = h.promise().state;
    state->wait = kind;
    state->waitSeconds = seconds;
    state->until = std::move(until);
    if (kind == WaitKind::OtherRoutine) {
        // Park puts this kind on no list, so the entry here is what gets the routine resumed.
        other->waiters.push_back(state);
    }
    state->scheduler->Park(state);
}

} // namespace routine_detail

} // namespace pelto
