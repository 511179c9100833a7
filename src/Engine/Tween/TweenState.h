#pragma once

#include "Engine/Tween/Ease.h"
#include "Engine/Tween/LoopType.h"

#include <functional>
#include <memory>
#include <string>

namespace pelto {

class SequenceState;

// The shared state behind a Tween handle: settings, clocks and callbacks. The base alone is a timer
// (a delayed call); value tweens and sequences render their position onto something.
class TweenState : public std::enable_shared_from_this<TweenState> {
public:
    using Callback = std::function<void()>;

    virtual ~TweenState() = default;

    // Settings.
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1; // -1 loops forever
    LoopType loopType = LoopType::Restart;
    bool unscaledTime = false;
    bool autoKill = true;
    std::string id;
    const void* target = nullptr;
    // Set when the target can die under the tween: once it expires the tween is killed untouched.
    std::weak_ptr<const void> targetLife;
    bool watchesTarget = false;
    Callback onStart, onUpdate, onComplete, onKill;

    // State.
    bool killed = false;
    bool completed = false;
    bool paused = false;
    bool startedUp = false; // start values captured
    bool startCalled = false;
    double delayElapsed = 0;
    double position = 0; // seconds played after the delay, loops included
    SequenceState* parent = nullptr;

    // Seconds of all loops, ignoring the delay; infinite for endless loops.
    double LoopedDuration() const;
    bool TargetGone() const { return watchesTarget && targetLife.expired(); }
    bool IsActive() const { return !killed; }

    // One frame of a top-level tween: the delay first, then the timeline.
    void Step(double seconds);
    // Puts the tween at `seconds` after its delay (clamped to its length) and fires what it crosses.
    // `internalCallbacks` is false when completing at once, so callbacks placed inside a sequence
    // are skipped.
    void Goto(double seconds, bool internalCallbacks);
    void Complete();
    void Kill(bool complete);
    void Restart();
    // Back to the start value, ready to play again (loops of a sequence).
    void Rewind();
    // Drops callbacks and value accessors once the tween is gone, so what they hold goes with it.
    virtual void Release();

protected:
    // Captures start values the first time the tween plays.
    virtual void Startup() {}
    // Shows the tween at `seconds` into loop `loopIndex` (0-based), seconds in [0, duration].
    virtual void Render(double /*seconds*/, int /*loopIndex*/, bool /*internalCallbacks*/) {}
    virtual void OnKilled() {}
    // Shows the start again for Rewind; a sequence rewinds its children instead.
    virtual void ShowStart() { Render(0, 0, false); }
    virtual void OnRewound() {}
};

} // namespace pelto
