#pragma once

#include <memory>
#include <utility>

namespace pelto {

class Engine;
class FrameRenderer;
class Window;

// The game's picture and hands: a platform window with the renderer that draws the engine into it,
// and, for a window that is played in, the platform's events fed to the engine in each frame's input
// step. A window only for pictures (headless screenshots) takes no events and draws only once asked,
// so the frames before cost what headless frames cost and play exactly the same. A watched window (a
// replay) draws every frame but takes only its close button: the replay gives the input.
class GameWindow {
public:
    enum class Use { Pictures, Play, Watch };

    // Made before the scenes load, so a new window size reaches the screen before anything lays out.
    GameWindow(Engine& engine, std::unique_ptr<Window> window, Use use);
    GameWindow(Engine& engine, std::unique_ptr<Window> window, bool played)
        : GameWindow(engine, std::move(window), played ? Use::Play : Use::Pictures) {}
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Attaches the renderer, from the next Render step on (at once for a visible window).
    void StartDrawing();
    bool Drawing() const { return drawing_; }

    Window& window() { return *window_; }
    const FrameRenderer& renderer() const { return *renderer_; }

private:
    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    int inputHook_ = 0;
    bool drawing_ = false;
};

} // namespace pelto
