#pragma once

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/LoopType.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace pelto {

class TweenState;

// A handle to a tween of the current engine. A default handle is "none": every control on it is
// harmless and it reads as inactive. Copies share one tween. The engine's tween manager owns the
// tween while it plays (a sequence owns its children); once killed, a handle only answers questions.
// Settings return the handle so they chain: Tween::To(...).SetEase(Ease::Linear).OnComplete(...).
class Tween {
public:
    using Callback = std::function<void()>;

    template <class Getter>
    using ValueOf = std::decay_t<std::invoke_result_t<Getter&>>;
    template <class T>
    static constexpr bool kTweenable =
        std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
        std::is_same_v<T, Vector3> || std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;

    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    // A value tween from the getter's value (read when the tween starts, after its delay) to `end`.
    // The value type is the getter's return type: float, int (interpolated as a float and rounded),
    // Vector2, Vector3, Color or Quaternion (spherical, the shorter way round).
    template <class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, ValueOf<Getter> end, float duration) {
        static_assert(kTweenable<ValueOf<Getter>>,
                      "tweens move float, int, Vector2, Vector3, Color or Quaternion");
        return Make<ValueOf<Getter>>(std::move(getter), std::move(setter), end, duration, false);
    }
    // The value jumps to `from` at once and plays back to what the getter reads now.
    template <class Getter, class Setter>
    static Tween From(Getter getter, Setter setter, ValueOf<Getter> from, float duration) {
        static_assert(kTweenable<ValueOf<Getter>>,
                      "tweens move float, int, Vector2, Vector3, Color or Quaternion");
        return Make<ValueOf<Getter>>(std::move(getter), std::move(setter), from, duration, true);
    }

    // Calls `callback` once `seconds` have passed; on the real clock unless told otherwise, so it
    // runs while the game's time is stopped.
    static Tween DelayedCall(float seconds, Callback callback, bool ignoreTimeScale = true);

    // Kills the top-level tweens whose target is `target`; returns how many.
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    // True while a live, unfinished top-level tween has that target.
    static bool IsTweening(const void* target);

    // Settings. Negative durations and delays count as 0; loops of 0 count as 1, -1 loops forever.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    // True: plays on unscaled time, unaffected by the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Off: a finished tween stays alive (and can be restarted) until killed.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetId(std::string id);
    // What Tween::Kill(target) and IsTweening find it by. An Object target is watched: once it is
    // destroyed the tween is killed without being touched again.
    Tween& SetTarget(const void* target);
    Tween& SetTarget(const Object& target);
    Tween& SetTarget(const void* target, std::weak_ptr<const void> life);
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnComplete(Callback callback);
    Tween& OnKill(Callback callback);

    // Controls. On a tween inside a sequence they do nothing (the sequence drives it).
    void Pause();
    void Play();
    void Restart();
    // Jumps to the end, sets the end value and calls OnComplete (an endless tween ends its loop).
    void Complete();
    // Removes the tween; with `complete` it first jumps to the end as Complete does. OnKill runs.
    void Kill(bool complete = false);

    bool IsNull() const { return state_ == nullptr; }
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played after the delay, with or without the finished loops.
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    std::string id() const;

    const std::shared_ptr<TweenState>& State() const { return state_; }

    friend bool operator==(const Tween& a, const Tween& b) { return a.state_ == b.state_; }

protected:
    // Defined for the value types listed at To.
    template <class T>
    static Tween Make(std::function<T()> getter, std::function<void(T)> setter, T value, float duration,
                      bool from);
    // Registers a new tween with the current engine's manager.
    static std::shared_ptr<TweenState> Register(std::shared_ptr<TweenState> state);
    bool Controllable() const;

    std::shared_ptr<TweenState> state_;
};

// For routines: resumes in the frame-wait step after the tween completes or is killed (at once for
// one already over, or none).
routine_detail::WaitAwaiter WaitFor(const Tween& tween);

} // namespace pelto
