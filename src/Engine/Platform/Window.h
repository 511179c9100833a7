#pragma once

#include "Engine/Core/Input.h"

#include <memory>
#include <string>

namespace pelto {

class Engine;

struct WindowOptions {
    std::string title = "pelto";
    int width = 540;
    int height = 960;
    // False: no window on any display, drawn through SDL's offscreen video driver (EGL), for headless
    // pictures; needs no X server.
    bool visible = true;
    bool vsync = true;
    bool resizable = true;
};

// A desktop window with an OpenGL 3.3 core context current on the calling thread. It turns the
// platform's events into the engine's: mouse button 0 as the primary pointer (pixels from the
// bottom-left), keys (Escape is the back key), focus loss and minimising as application pause, a new
// size as a screen-size change, closing as a quit request.
class Window {
public:
    // Throws std::runtime_error with the platform's reason when no window or context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    virtual ~Window() = default;

    enum class PointerAction { Down, Move, Up };

    // Applies every pending platform event to the engine (input, pause, size, quit), and acts on a
    // resolution request of the game by resizing the drawing surface.
    virtual void PumpEvents(Engine& engine) = 0;
    // For a window that is only watched (a replay): drains the platform's events and acts only on
    // closing (a quit request); the engine's input, pause and screen stay as they are, and the drawing
    // surface takes the engine's screen size when the two differ.
    virtual void WatchEvents(Engine& engine) = 0;
    // Puts a press, move or release of the primary mouse button at (x, y), in window units from the
    // top-left, on the platform's event queue as a hand on the mouse would; the next PumpEvents applies
    // it like any other event. For scripted input and tests of the whole input path.
    virtual void PostPointerEvent(PointerAction action, int x, int y) = 0;
    // The same for a key going down or up, and for the window's close button.
    virtual void PostKeyEvent(KeyCode key, bool down) = 0;
    virtual void PostCloseRequest() = 0;
    virtual void SwapBuffers() = 0;
    // The drawing surface in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetSize(int width, int height) = 0;
    virtual bool Offscreen() const = 0;
    // The name of the GL implementation ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
    virtual std::string RendererName() const = 0;
};

} // namespace pelto
