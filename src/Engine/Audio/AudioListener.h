#pragma once

namespace pelto {

class Engine;

// The ear of the scene. Only the pause is needed: while set, every source of the engine holds its
// place (and still counts as playing) until it is cleared. Each engine has its own.
class AudioListener {
public:
    // The pause of the current engine, read and set like a flag: `AudioListener::pause = true;`.
    class PauseFlag {
    public:
        PauseFlag& operator=(bool paused);
        operator bool() const;
    };
    static inline PauseFlag pause{};

    static bool IsPaused(const Engine& engine);
    static void SetPaused(Engine& engine, bool paused);

private:
    struct State {
        bool paused = false;
    };
};

} // namespace pelto
