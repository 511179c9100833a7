/*
 * Keeps the listener's pause as a subsystem of each engine; the static `pause` object stores
 * nothing and forwards to the current engine.
 */
#include "Engine/Audio/AudioListener.h"

#include "Engine/Core/Engine.h"

namespace pelto {

bool AudioListener::IsPaused(const Engine& engine) {
    // An engine without this state counts as not paused.
    const State* state = engine.FindSubsystem<State>();
    return state && state->paused;
}

void AudioListener::SetPaused(Engine& engine, bool paused) {
    engine.Subsystem<State>().paused = paused;
}

AudioListener::PauseFlag& AudioListener::PauseFlag::operator=(bool paused) {
    SetPaused(Engine::Current(), paused);
    return *this;
}

AudioListener::PauseFlag::operator bool() const {
    const Engine* engine = Engine::TryCurrent();
    return engine && IsPaused(*engine);
}

} // namespace pelto
