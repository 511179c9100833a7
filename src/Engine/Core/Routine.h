#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

// A routine: work that spans frames, written as a C++20 coroutine returning Routine. It does nothing
// until a behaviour starts it (Behaviour::StartRoutine); its first step then runs inside that call.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

enum class RoutineStatus { Running, Suspended, Finished };

// What a suspended routine waits for.
enum class WaitKind {
    None,
    NextFrame,
    PhysicsStep,
    ScaledSeconds,
    RealSeconds,
    Until,
    OtherRoutine,
    EndOfFrame
};

struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    std::string ownerName;
    RoutineStatus status = RoutineStatus::Suspended;
    bool stopRequested = false;

    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0; // frame in which the wait began
    double waitStart = 0;  // clock value at the start of a timed wait
    double waitSeconds = 0;
    std::function<bool()> until;
    std::vector<std::shared_ptr<RoutineState>> waiters; // routines waiting for this one to end
};

// The handle a starting operation returns. Empty (null) until something was started; stopping it
// after the routine has ended is harmless.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::nullptr_t) {}
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

    bool IsNull() const { return state_ == nullptr; }
    bool IsRunning() const { return state_ && state_->status != RoutineStatus::Finished; }
    explicit operator bool() const { return state_ != nullptr; }
    void Stop();
    const std::shared_ptr<RoutineState>& State() const { return state_; }

    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }
    friend bool operator==(const RoutineHandle& a, std::nullptr_t) { return a.state_ == nullptr; }

private:
    std::shared_ptr<RoutineState> state_;
};

namespace routine_detail {

struct WaitAwaiter {
    explicit WaitAwaiter(WaitKind k, double s = 0, std::function<bool()> u = {},
                         std::shared_ptr<RoutineState> o = {})
        : kind(k), seconds(s), until(std::move(u)), other(std::move(o)) {}

    WaitKind kind;
    double seconds;
    std::function<bool()> until;
    std::shared_ptr<RoutineState> other;

    bool await_ready() const;
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

} // namespace routine_detail

// The waits a routine can co_await.
inline routine_detail::WaitAwaiter NextFrame() {
    return routine_detail::WaitAwaiter(WaitKind::NextFrame);
}
inline routine_detail::WaitAwaiter NextPhysicsStep() {
    return routine_detail::WaitAwaiter(WaitKind::PhysicsStep);
}
inline routine_detail::WaitAwaiter EndOfFrame() {
    return routine_detail::WaitAwaiter(WaitKind::EndOfFrame);
}
// Resumes in the first frame at which at least `seconds` of scaled game time have passed.
inline routine_detail::WaitAwaiter WaitSeconds(float seconds) {
    return routine_detail::WaitAwaiter(WaitKind::ScaledSeconds, seconds);
}
// The same on the real clock, which runs on while the game's time is stopped.
inline routine_detail::WaitAwaiter WaitSecondsRealtime(float seconds) {
    return routine_detail::WaitAwaiter(WaitKind::RealSeconds, seconds);
}
// Checked once a frame after the per-frame calls; a condition already true does not wait.
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return routine_detail::WaitAwaiter(WaitKind::Until, 0, std::move(condition));
}
inline routine_detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return routine_detail::WaitAwaiter(WaitKind::Until, 0, [c = std::move(condition)] { return !c(); });
}
// Resumes when the other routine has ended (finished, failed or been stopped).
inline routine_detail::WaitAwaiter WaitFor(const RoutineHandle& other) {
    return routine_detail::WaitAwaiter(WaitKind::OtherRoutine, 0, {}, other.State());
}

} // namespace pelto
