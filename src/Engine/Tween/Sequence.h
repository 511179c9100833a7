#pragma once

#include "Engine/Tween/Tween.h"

namespace pelto {

class SequenceState;

// A tween made of tweens and callbacks on one timeline. Build it before it first plays (the frame
// after it was made); adding later throws std::logic_error. Its own ease (Linear by default) and
// loops apply to the whole timeline; killing it kills its children.
class Sequence : public Tween {
public:
    Sequence() = default;

    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the last tween appended or inserted, so both play together.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    // At the start; everything else moves later by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atSeconds, Callback callback);

    // The settings of Tween, returning the sequence.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType loopType = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, loopType));
    }
    Sequence& SetUpdate(bool ignoreTimeScale) { return Self(Tween::SetUpdate(ignoreTimeScale)); }
    Sequence& SetAutoKill(bool autoKill) { return Self(Tween::SetAutoKill(autoKill)); }
    Sequence& SetId(std::string id) { return Self(Tween::SetId(std::move(id))); }
    Sequence& SetTarget(const void* target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetTarget(const Object& target) { return Self(Tween::SetTarget(target)); }
    Sequence& OnStart(Callback callback) { return Self(Tween::OnStart(std::move(callback))); }
    Sequence& OnUpdate(Callback callback) { return Self(Tween::OnUpdate(std::move(callback))); }
    Sequence& OnComplete(Callback callback) { return Self(Tween::OnComplete(std::move(callback))); }
    Sequence& OnKill(Callback callback) { return Self(Tween::OnKill(std::move(callback))); }

private:
    explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}
    Sequence& Self(Tween&) { return *this; }
    SequenceState& Timeline();
};

} // namespace pelto
