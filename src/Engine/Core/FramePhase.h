#pragma once

namespace pelto {

// The steps of one frame, in the order they run. Engine::Frame is the one place that runs them; each
// kind of work has its own step, so their order never hangs on which subsystem was used first.
enum class FramePhase {
    Platform,     // platform events (the window's event pump), queued as input
    Input,        // queued input applied, then what reads it first (the interface's events)
    Start,        // Start of behaviours that have not started
    FixedUpdate,  // per fixed step: FixedUpdate,
    Physics,      //   the physics step,
    Contacts,     //   contact calls,
    PhysicsWaits, //   routines waiting for the physics step
    Update,
    FrameWaits, // routines waiting for the next frame, seconds or a condition
    Navigation, // agents move along the navigation mesh, towards what this frame's code asked for
    Tweens,
    Streams, // per-frame value streams sample, seeing this frame's tweened values
    Animators,
    Particles, // particle systems, seeing this frame's animated pose
    LateUpdate,
    Cameras, // virtual cameras place the real ones, after everything that moves their targets
    Render,  // render, UI and the overlay pass
    EndOfFrame,
    Destroy, // deferred destroys
    SceneLoad,
    Count
};

const char* FramePhaseName(FramePhase phase);

} // namespace pelto
