#pragma once

#include "Engine/Tween/TweenState.h"

#include <memory>
#include <vector>

namespace pelto {

// A timeline of tweens and callbacks played as one tween. It owns its children: they leave the
// manager when added and die with the sequence.
class SequenceState final : public TweenState {
public:
    SequenceState() { ease = Ease::Linear; }

    // Places a child or a callback `at` seconds into the timeline. Throws std::logic_error once the
    // sequence has started, and for a child that cannot go in (endless, already placed, killed).
    void Insert(double at, const std::shared_ptr<TweenState>& child);
    void InsertCallback(double at, Callback callback);
    // At the start, moving everything else later by the child's length.
    void Prepend(const std::shared_ptr<TweenState>& child);
    // Moves everything later by `seconds`.
    void ShiftAll(double seconds);
    void ExtendTo(double seconds);

    double lastInsertAt() const { return lastInsertAt_; }

    void Release() override;

protected:
    void Render(double seconds, int loopIndex, bool internalCallbacks) override;
    void OnKilled() override;
    void ShowStart() override {}
    void OnRewound() override;

private:
    struct Entry {
        double at;
        std::shared_ptr<TweenState> tween;
        Callback callback;
    };

    void CheckOpen() const;
    void CheckChild(const std::shared_ptr<TweenState>& child) const;
    void GotoChildren(double seconds, bool internalCallbacks);
    void RewindChildren();

    std::vector<Entry> entries_;
    double lastInsertAt_ = 0;
    double lastTime_ = -1; // timeline position last shown; -1 before the first
    int lastLoop_ = -1;
};

} // namespace pelto
