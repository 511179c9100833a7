#pragma once

#include "Engine/Core/Event.h"

namespace pelto {

// The progress of a scene load or unload that completes on a later frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Set when the engine could not do what was asked (an unknown scene name); it still completes.
    bool failed() const { return failed_; }

    Event<AsyncOperation&> completed;

private:
    friend class SceneDirector;
    void Complete(bool failed) {
        done_ = true;
        failed_ = failed;
        completed.Invoke(*this);
    }
    bool done_ = false;
    bool failed_ = false;
};

} // namespace pelto
