/*
 * Keeps a sequence's tweens and callbacks sorted by start time and plays them from one timeline
 * position. Building calls check that the sequence is still open, place an entry and lengthen the
 * duration to cover it. Render turns a position within a loop into eased timeline time, and
 * GotoChildren takes the children there, comparing with lastTime_ to find the direction and the
 * callbacks passed.
 */
#include "Engine/Tween/SequenceState.h"

#include "Engine/Tween/EaseFunction.h"

#include <algorithm>
#include <stdexcept>

namespace pelto {

namespace {

// As for single tweens: summed frame times must not miss a moment by an ulp.
constexpr double kEpsilon = 1e-6;

} // namespace

void SequenceState::CheckOpen() const {
    if (startedUp || killed) {
        throw std::logic_error("a sequence cannot change once it has started or been killed");
    }
}

void SequenceState::CheckChild(const std::shared_ptr<TweenState>& child) const {
    CheckOpen();
    if (!child || child.get() == this) {
        throw std::logic_error("a sequence needs another live tween to add");
    }
    if (child->killed || child->parent || child->startedUp) {
        throw std::logic_error("only a new tween can go in a sequence (this one is killed, playing or "
                               "already in a sequence)");
    }
    // An endless child would leave the sequence without a finite length.
    if (child->loops < 0) {
        throw std::logic_error("a tween with endless loops cannot go in a sequence");
    }
}

void SequenceState::Prepend(const std::shared_ptr<TweenState>& child) {
    // Insert checks again, but a refused tween must be caught before ShiftAll has moved the other
    // entries.
    CheckChild(child);
    ShiftAll(child->delay + child->LoopedDuration());
    Insert(0, child);
}

void SequenceState::Insert(double at, const std::shared_ptr<TweenState>& child) {
    CheckChild(child);
    at = std::max(0.0, at);
    // Also marks the child as taken, so CheckChild refuses to add it a second time.
    child->parent = this;
    entries_.push_back({at, child, {}});
    // Stable, so children at one moment play in the order they were added.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    lastInsertAt_ = at;
    ExtendTo(at + child->delay + child->LoopedDuration());
}

void SequenceState::InsertCallback(double at, Callback callback) {
    CheckOpen();
    if (!callback) {
        throw std::logic_error("a sequence callback cannot be empty");
    }
    at = std::max(0.0, at);
    entries_.push_back({at, nullptr, std::move(callback)});
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    // lastInsertAt_ stays as it was, so a later Join lines up with the last tween and not with
    // this callback.
    ExtendTo(at);
}

void SequenceState::ShiftAll(double seconds) {
    CheckOpen();
    for (Entry& e : entries_) {
        e.at += seconds;
    }
    // Grows by the whole shift, which keeps a trailing interval that has no entry of its own.
    duration += static_cast<float>(seconds);
}

void SequenceState::ExtendTo(double seconds) {
    duration = std::max(duration, static_cast<float>(seconds));
}

void SequenceState::Render(double seconds, int loopIndex, bool internalCallbacks) {
    if (lastLoop_ >= 0 && loopIndex != lastLoop_) {
        // Finish the loop that ended before starting the next one.
        bool wasBackwards = loopType == LoopType::Yoyo && lastLoop_ % 2 == 1;
        // With a duration of 2, a frame that goes from 1.9 in loop 0 to 0.1 in Yoyo loop 1 takes
        // the children to 2 first, then to 2 - 0.1 = 1.9.
        GotoChildren(wasBackwards ? 0 : duration, internalCallbacks);
        if (loopType != LoopType::Yoyo) {
            RewindChildren();
        }
    }
    lastLoop_ = loopIndex;
    double t = seconds;
    if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) {
        t = duration - t;
    }
    if (ease != Ease::Linear && duration > 0) {
        // With InQuad and a duration of 4, t = 2 becomes 0.25 * 4 = 1.
        t = EaseFunction::Evaluate(ease, static_cast<float>(t / duration)) * static_cast<double>(duration);
    }
    GotoChildren(t, internalCallbacks);
}

void SequenceState::GotoChildren(double t, bool internalCallbacks) {
    const bool forward = t >= lastTime_;
    const double from = lastTime_;
    // Stored before the visits, so a reset made by a callback during this pass is not overwritten.
    lastTime_ = t;
    auto visit = [&](Entry& e) {
        if (killed) {
            return;
        }
        if (!e.tween) {
            // Callbacks fire once as the timeline passes them going forwards.
            bool crossed = forward && e.at <= t + kEpsilon && (e.at > from + kEpsilon || from < 0);
            if (crossed && internalCallbacks) {
                // Run from a copy, so the function outlives a Release that clears the entries
                // meanwhile.
                Callback f = e.callback;
                f();
            }
            return;
        }
        TweenState& child = *e.tween;
        if (child.killed) {
            return;
        }
        double local = t - e.at - child.delay;
        // A child not yet due is left unstarted. One that has started still gets Goto with a
        // negative time when the timeline runs back past its start.
        if (local < -kEpsilon && !child.startedUp) {
            return;
        }
        if (forward && child.completed && local >= child.LoopedDuration()) {
            return;
        }
        child.Goto(local, internalCallbacks);
    };
    if (forward) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            visit(entries_[i]);
        }
    } else {
        // Backwards the earlier children have the last word on a value they share.
        for (size_t i = entries_.size(); i-- > 0;) {
            visit(entries_[i]);
        }
    }
}

void SequenceState::RewindChildren() {
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].tween && !entries_[i].tween->killed) {
            entries_[i].tween->Rewind();
        }
    }
    // Lies before the earliest possible entry, so callbacks at 0 are due again on the next pass.
    lastTime_ = -1;
}

void SequenceState::OnRewound() {
    RewindChildren();
    // Tells Render that there is no earlier loop to finish first.
    lastLoop_ = -1;
}

void SequenceState::OnKilled() {
    for (Entry& e : entries_) {
        if (e.tween) {
            // The entries themselves stay until Release, as GotoChildren may be walking them when
            // a callback kills the sequence.
            e.tween->Kill(false);
        }
    }
}

void SequenceState::Release() {
    TweenState::Release();
    for (Entry& e : entries_) {
        if (e.tween) {
            e.tween->Release();
        }
    }
    entries_.clear();
}

} // namespace pelto
