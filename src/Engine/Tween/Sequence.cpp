/*
 * Offers the building calls of a sequence, turning their arguments into positions in seconds and
 * leaving checks and bookkeeping to the SequenceState behind it. Append and Join read their
 * position from that state, so the order of calls shapes the timeline.
 */
#include "Engine/Tween/Sequence.h"

#include "Engine/Tween/SequenceState.h"

#include <cmath>
#include <stdexcept>

namespace pelto {

Sequence Sequence::Create() {
    return Sequence(Register(std::make_shared<SequenceState>()));
}

SequenceState& Sequence::Timeline() {
    if (!state_) {
        throw std::logic_error("this sequence is none; make one with Sequence::Create()");
    }
    // The downcast relies on Create having stored a SequenceState.
    return static_cast<SequenceState&>(*state_);
}

Sequence& Sequence::Append(const Tween& tween) {
    SequenceState& s = Timeline();
    s.Insert(s.duration, tween.State());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    SequenceState& s = Timeline();
    // After appending tweens of 2 s and 1 s, the last insertion is at 2, so the joined tween
    // starts there too.
    s.Insert(s.lastInsertAt(), tween.State());
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    // A NaN or infinite position becomes 0 here; SequenceState::Insert raises a negative one to 0.
    Timeline().Insert(std::isfinite(atSeconds) ? atSeconds : 0.0, tween.State());
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    Timeline().Prepend(tween.State());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    SequenceState& s = Timeline();
    if (std::isfinite(seconds) && seconds > 0) {
        s.ExtendTo(s.duration + static_cast<double>(seconds));
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) {
        Timeline().ShiftAll(seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    SequenceState& s = Timeline();
    s.InsertCallback(s.duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback) {
    Timeline().InsertCallback(std::isfinite(atSeconds) ? atSeconds : 0.0, std::move(callback));
    return *this;
}

} // namespace pelto
