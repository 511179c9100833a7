/*
 * Implements the handle over a shared TweenState. The factories build a state, register it with
 * the current engine's manager and wrap the same pointer, so every copy of a handle sees one
 * tween. Settings write straight into that state and skip a null handle, while the instance
 * controls first pass through Controllable. Queries keep answering from the state after the tween
 * is killed.
 */
#include "Engine/Tween/Tween.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/Tween/TweenState.h"
#include "Engine/Tween/ValueTweenState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

namespace {

// Negative values, NaN and infinity become 0: -2 gives 0, 1.5 stays 1.5. Only a loop count can
// therefore make a tween endless.
float NonNegative(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

template <class T>
std::shared_ptr<ValueTweenState<T>> MakeValue(std::function<T()>& getter, std::function<void(T)>& setter,
                                              T end, float duration) {
    // Must come before the moves below, which take the functions out of the caller's variables.
    if (!getter || !setter) {
        throw std::invalid_argument("a tween needs both a getter and a setter");
    }
    auto state = std::make_shared<ValueTweenState<T>>(std::move(getter), std::move(setter), end);
    state->duration = NonNegative(duration);
    return state;
}

} // namespace

std::shared_ptr<TweenState> Tween::Register(std::shared_ptr<TweenState> state) {
    TweenManager::Current().Add(state);
    return state;
}

// For a From tween, `value` is first stored as the end and MakeFrom then turns it into the start.
// That happens before Register, so if it throws, the manager never holds the tween.
template <class T>
Tween Tween::Make(std::function<T()> getter, std::function<void(T)> setter, T value, float duration,
                  bool from) {
    auto state = MakeValue<T>(getter, setter, value, duration);
    if (from) {
        state->MakeFrom(value);
    }
    return Tween(Register(state));
}

// The template body lives in this file, so each type accepted by kTweenable needs an instantiation
// here; a type added only there would compile and then fail to link.
template Tween Tween::Make<float>(std::function<float()>, std::function<void(float)>, float, float, bool);
template Tween Tween::Make<int>(std::function<int()>, std::function<void(int)>, int, float, bool);
template Tween Tween::Make<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float,
                                    bool);
template Tween Tween::Make<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float,
                                    bool);
template Tween Tween::Make<Color>(std::function<Color()>, std::function<void(Color)>, Color, float, bool);
template Tween Tween::Make<Quaternion>(std::function<Quaternion()>, std::function<void(Quaternion)>,
                                       Quaternion, float, bool);

// The wait is the duration of a bare TweenState, which renders nothing, and the callback sits in
// onComplete. Calling OnComplete on the returned handle therefore replaces it. A wait of 0 still
// fires when the tween is stepped, not inside this call.
Tween Tween::DelayedCall(float seconds, Callback callback, bool ignoreTimeScale) {
    if (!callback) {
        throw std::invalid_argument("Tween::DelayedCall needs a callback");
    }
    auto state = std::make_shared<TweenState>();
    state->duration = NonNegative(seconds);
    state->ease = Ease::Linear;
    state->unscaledTime = ignoreTimeScale;
    state->onComplete = std::move(callback);
    return Tween(Register(state));
}

int Tween::Kill(const void* target, bool complete) {
    return TweenManager::Current().Kill(target, complete);
}

int Tween::KillAll(bool complete) {
    return TweenManager::Current().KillAll(complete);
}

bool Tween::IsTweening(const void* target) {
    return TweenManager::Current().IsTweening(target);
}

Tween& Tween::SetEase(Ease ease) {
    if (state_) {
        state_->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_) {
        state_->delay = NonNegative(seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    if (state_) {
        // An endless child would have an infinite LoopedDuration, which has no place on a
        // timeline.
        if (state_->parent && loops < 0) {
            throw std::logic_error("a tween inside a sequence cannot loop forever");
        }
        // Normalised so that -1 is the one endless value: -5 becomes -1, 0 becomes 1 and 3 stays
        // 3.
        state_->loops = loops < 0 ? -1 : std::max(loops, 1);
        state_->loopType = loopType;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (state_) {
        state_->unscaledTime = ignoreTimeScale;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (state_) {
        state_->autoKill = autoKill;
    }
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (state_) {
        state_->id = std::move(id);
    }
    return *this;
}

// The empty token also ends a watch set up by an earlier SetTarget.
Tween& Tween::SetTarget(const void* target) {
    return SetTarget(target, {});
}

Tween& Tween::SetTarget(const Object& target) {
    if (state_) {
        state_->target = &target;
        // Watched even when already destroyed: its empty token then reads as expired.
        state_->targetLife = target.LifeToken();
        state_->watchesTarget = true;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target, std::weak_ptr<const void> life) {
    if (state_) {
        state_->target = target;
        // An empty token means "not watched", not "already dead".
        const std::weak_ptr<const void> none;
        // expired() is true for an empty token and for a dead one alike, so ownership is compared
        // instead: a dead token still differs from an empty one. This has to precede the move of
        // `life` below.
        state_->watchesTarget = life.owner_before(none) || none.owner_before(life);
        state_->targetLife = std::move(life);
    }
    return *this;
}

Tween& Tween::OnStart(Callback callback) {
    if (state_) {
        state_->onStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
    if (state_) {
        state_->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(Callback callback) {
    if (state_) {
        state_->onComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnKill(Callback callback) {
    if (state_) {
        state_->onKill = std::move(callback);
    }
    return *this;
}

// Gate for the instance controls. A null or killed handle is refused silently, a sequence child
// with a warning, since moving it alone would put it out of step with its sequence.
bool Tween::Controllable() const {
    if (!state_ || state_->killed) {
        return false;
    }
    if (state_->parent) {
        Log::Warning("a tween inside a sequence is controlled through its sequence");
        return false;
    }
    return true;
}

void Tween::Pause() {
    if (Controllable()) {
        state_->paused = true;
    }
}

// Only lifts the pause; a completed tween stays at its end until Restart.
void Tween::Play() {
    if (Controllable()) {
        state_->paused = false;
    }
}

// A top-level tween that finished with autoKill on is already killed and is refused here, so
// replaying needs SetAutoKill(false) beforehand.
void Tween::Restart() {
    if (Controllable()) {
        state_->Restart();
    }
}

void Tween::Complete() {
    if (Controllable()) {
        state_->Complete();
    }
}

void Tween::Kill(bool complete) {
    if (Controllable()) {
        state_->Kill(complete);
    }
}

bool Tween::IsActive() const {
    return state_ && !state_->killed;
}

bool Tween::IsPlaying() const {
    return IsActive() && !state_->paused && !state_->completed;
}

// Stays true after the automatic kill, because killing does not clear `completed`.
bool Tween::IsComplete() const {
    return state_ && state_->completed;
}

float Tween::Elapsed(bool includeLoops) const {
    if (!state_) {
        return 0;
    }
    double p = state_->position;
    if (!includeLoops && state_->duration > 0) {
        // At the very end fmod would give 0: with a duration of 2 and three loops, position 6 must
        // read as 2. Midway, position 5 reads as 1.
        if (state_->completed) {
            return state_->duration;
        }
        p = std::fmod(p, static_cast<double>(state_->duration));
    }
    return static_cast<float>(p);
}

// Leaves out the delay, and is infinite for an endless tween when loops are included.
float Tween::Duration(bool includeLoops) const {
    if (!state_) {
        return 0;
    }
    return includeLoops ? static_cast<float>(state_->LoopedDuration()) : state_->duration;
}

int Tween::CompletedLoops() const {
    // Without a length the position cannot be divided into loops, so either all of them are done
    // or none.
    if (!state_ || state_->duration <= 0) {
        return state_ && state_->completed ? std::max(state_->loops, 1) : 0;
    }
    // The small margin absorbs rounding in the summed frame times: position 3.9999999 with
    // duration 2 counts as 2 loops, not 1.
    int n = static_cast<int>(std::floor(state_->position / state_->duration + 1e-6));
    return state_->loops >= 0 ? std::min(n, std::max(state_->loops, 1)) : n;
}

std::string Tween::id() const {
    return state_ ? state_->id : std::string();
}

routine_detail::WaitAwaiter WaitFor(const Tween& tween) {
    // Held weakly so that a waiting routine does not keep the tween alive. A null handle gives an
    // empty pointer, whose failed lock ends the wait.
    std::weak_ptr<TweenState> weak = tween.State();
    return routine_detail::WaitAwaiter(WaitKind::Until, 0, [weak] {
        std::shared_ptr<TweenState> s = weak.lock();
        return !s || s->killed || s->completed;
    });
}

} // namespace pelto
