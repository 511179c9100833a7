/*
 * Opens an SDL window with an OpenGL 3.3 core context, visible or offscreen, and connects it to
 * the engine. Real events and those made by the Post methods go through the same SDL queue, so
 * both are translated alike. PumpEvents turns that queue into engine input, pauses and quit
 * requests, then brings the engine's screen size in line with the window. WatchEvents drains the
 * same queue but drops input, and makes the window follow the engine's screen size instead.
 * UpdateSize keeps the pixel size and scale that pointer conversion depends on, so it must run
 * after each size change.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// The range cases need letters, digits and function keys to be consecutive in both enums: SDLK_c
// is 2 past SDLK_a, so it becomes KeyCode::A + 2. A key with no counterpart gives None, which
// PumpEvents drops.
KeyCode ToKeyCode(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    }
    // These are the digits of the main row; SDL gives the keypad digits codes of their own, which
    // end up as None.
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    }
    switch (k) {
    case SDLK_ESCAPE:
    // Android's back button arrives as this key and so acts as Escape.
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    default:
        return KeyCode::None;
    }
}

// The platform's key for one of ours (the first one ToKeyCode maps to it).
SDL_Keycode FromKeyCode(KeyCode k) {
    const int i = static_cast<int>(k);
    if (k >= KeyCode::A && k <= KeyCode::Z) {
        return SDLK_a + (i - static_cast<int>(KeyCode::A));
    }
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) {
        return SDLK_0 + (i - static_cast<int>(KeyCode::Alpha0));
    }
    if (k >= KeyCode::F1 && k <= KeyCode::F12) {
        return SDLK_F1 + (i - static_cast<int>(KeyCode::F1));
    }
    switch (k) {
    case KeyCode::Escape:
        return SDLK_ESCAPE;
    case KeyCode::Return:
        return SDLK_RETURN;
    case KeyCode::Space:
        return SDLK_SPACE;
    case KeyCode::Backspace:
        return SDLK_BACKSPACE;
    case KeyCode::Tab:
        return SDLK_TAB;
    case KeyCode::LeftArrow:
        return SDLK_LEFT;
    case KeyCode::RightArrow:
        return SDLK_RIGHT;
    case KeyCode::UpArrow:
        return SDLK_UP;
    case KeyCode::DownArrow:
        return SDLK_DOWN;
    default:
        // A posted event with this key turns back into None in ToKeyCode, so PumpEvents ignores
        // it.
        return SDLK_UNKNOWN;
    }
}

// Owns the window, its GL context and one count on SDL's video subsystem, which SDL
// reference-counts. The destructor does not run when the constructor throws, so each failure after
// the subsystem has started must undo by hand what was made so far.
class SdlWindow final : public Window {
public:
    explicit SdlWindow(const WindowOptions& o) : offscreen_(!o.visible) {
        if (offscreen_) {
            // Must be chosen before the video subsystem starts; a real GL context through EGL, no display.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        } else {
            // An offscreen window opened earlier in this process must not make this one invisible too.
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            // A driver named in SDL_VIDEODRIVER may need no display, so setting it lets the
            // constructor go on.
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
                !std::getenv("SDL_VIDEODRIVER")) {
                // Said before SDL tries its drivers, which print their own complaints.
                throw std::runtime_error("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
            }
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
        }
        if (!offscreen_ && !VisibleDriver()) {
            // With no display SDL falls back to drivers that show nothing; a window nobody sees is none.
            std::string driver = SDL_GetCurrentVideoDriver();
            // The driver's name was copied first, because SDL reports no current driver once the
            // subsystem has stopped.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw std::runtime_error("no display (the video system fell back to '" + driver + "')");
        }
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.resizable) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        if (offscreen_) {
            flags |= SDL_WINDOW_HIDDEN;
        }
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!window_) {
            // The text is copied before the cleanup, since later SDL calls may overwrite the
            // stored error.
            std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw std::runtime_error("cannot open a window: " + why);
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            std::string why = SDL_GetError();
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw std::runtime_error("cannot make an OpenGL 3.3 core context: " + why);
        }
        SDL_GL_MakeCurrent(window_, context_);
        // An offscreen window has no display refresh to wait for, so vsync is left off whatever
        // the options say.
        if (o.vsync && !offscreen_) {
            SDL_GL_SetSwapInterval(1);
        } else {
            SDL_GL_SetSwapInterval(0);
        }
        // Fills in the size and scale before anyone can ask for them or convert a pointer
        // position.
        UpdateSize();
    }

    ~SdlWindow() override {
        // Undone in reverse order of creation: the context was made for the window, and both need
        // the video subsystem.
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void PumpEvents(Engine& engine) override {
        InputState& input = engine.input();
        SDL_Event e;
        // Events are handled in queue order, so a size change affects the conversion of the
        // pointer events behind it.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                engine.RequestQuit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    input.QueuePointerDown(ToPixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    input.QueuePointerUp(ToPixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                input.QueuePointerMove(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated key-down events; only the first press is queued.
                if (!e.key.repeat) {
                    if (KeyCode k = ToKeyCode(e.key.keysym.sym); k != KeyCode::None) {
                        input.QueueKeyDown(k);
                    }
                }
                break;
            case SDL_KEYUP:
                if (KeyCode k = ToKeyCode(e.key.keysym.sym); k != KeyCode::None) {
                    input.QueueKeyUp(k);
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimizing can bring both a minimize and a focus-lost event; the check makes
                    // the engine pause once, and the resume below mirrors it.
                    if (!engine.applicationPaused()) {
                        engine.SetApplicationPaused(true);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (engine.applicationPaused()) {
                        engine.SetApplicationPaused(false);
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    break;
                default:
                    break;
                }
                break;
            default:
                break;
            }
        }
        ScreenState& screen = engine.screen();
        // Handled before the comparison below, so the engine is told the size the window really
        // got rather than the one requested. Clearing the request keeps it from being repeated on
        // the next call.
        if (screen.HasResolutionRequest()) {
            SetSize(screen.RequestedWidth(), screen.RequestedHeight());
            screen.ClearResolutionRequest();
        }
        if (screen.Width() != width_ || screen.Height() != height_) {
            screen.SetSize(width_, height_);
        }
    }

    void WatchEvents(Engine& engine) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Focus changes are not acted on here, so watching never pauses the engine.
            if (e.type == SDL_QUIT) {
                engine.RequestQuit();
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateSize();
            }
        }
        // Asked once per new screen size: a window manager that keeps its own size is not asked again.
        const ScreenState& screen = engine.screen();
        // Suppose the screen is 800x600 and the window manager holds the window at 780x580. The
        // first call asks for 800x600; later calls find 800x600 already asked and leave the window
        // alone until the screen size changes.
        if (screen.Width() != askedWidth_ || screen.Height() != askedHeight_) {
            askedWidth_ = screen.Width();
            askedHeight_ = screen.Height();
            if (askedWidth_ != width_ || askedHeight_ != height_) {
                SetSize(askedWidth_, askedHeight_);
            }
        }
    }

    // Takes x and y in window units from the top-left, as SDL reports them; ToPixels converts them
    // when the event is pumped. Any action other than Move or Down counts as a release.
    void PostPointerEvent(PointerAction action, int x, int y) override {
        SDL_Event e{};
        if (action == PointerAction::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window_);
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = held_ ? SDL_BUTTON_LMASK : 0;
        } else {
            held_ = action == PointerAction::Down;
            e.type = held_ ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = held_ ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        Post(e);
    }

    void PostKeyEvent(KeyCode key, bool down) override {
        // Zeroing leaves the repeat field at 0, so a posted key-down passes the repeat check in
        // PumpEvents.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = FromKeyCode(key);
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        Post(e);
    }

    void PostCloseRequest() override {
        SDL_Event e{};
        e.type = SDL_QUIT;
        Post(e);
    }

    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetSize(int width, int height) override {
        SDL_SetWindowSize(window_, width, height);
        // Reads the size back, since a window manager may grant something other than what was
        // asked.
        UpdateSize();
        if (offscreen_) {
            // The offscreen driver draws into a surface of exactly the asked size.
            width_ = width;
            height_ = height;
        }
    }

    bool Offscreen() const override { return offscreen_; }

    std::string RendererName() const override {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString returns null when it fails, and a std::string must not be built from null.
        return name ? name : "unknown";
    }

private:
    static void Post(SDL_Event& e) {
        e.common.timestamp = SDL_GetTicks();
        // A negative result is an error such as a full queue; 0 means an event filter dropped the
        // event, which is not logged.
        if (SDL_PushEvent(&e) < 0) {
            Log::Warningf("a posted window event was lost: {}", SDL_GetError());
        }
    }

    // Whether the video driver in use shows windows, or was asked for by name (SDL_VIDEODRIVER).
    static bool VisibleDriver() {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name != "offscreen" && name != "dummy") {
            return true;
        }
        // With SDL_VIDEODRIVER=dummy the dummy driver is accepted as a deliberate choice; reached
        // by fallback with the variable unset, it is refused.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        return asked && name == asked;
    }

    void UpdateSize() {
        int w = 0, h = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        SDL_GetWindowSize(window_, &ww, &wh);
        // Without a usable drawable size the window size stands in, which makes the scale 1.
        if (w <= 0 || h <= 0) {
            w = ww;
            h = wh;
        }
        width_ = w;
        height_ = h;
        // An 800-unit-wide window with a 1600-pixel drawable gives 2 pixels per unit. The test
        // avoids dividing by zero.
        scaleX_ = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
        scaleY_ = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
    }

    // SDL counts from the top-left in window units; the engine counts pixels from the bottom-left.
    Vector2 ToPixels(int x, int y) const {
        // The half unit aims at the middle of the unit, and y is flipped. At scale 1 and height
        // 600, y = 0 becomes 599.5 and y = 599 becomes 0.5; at scale 2, x = 10 becomes 21.
        return {(static_cast<float>(x) + 0.5f) * scaleX_,
                static_cast<float>(height_) - (static_cast<float>(y) + 0.5f) * scaleY_};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool offscreen_;
    bool held_ = false; // the posted button's state
    int width_ = 0, height_ = 0;
    int askedWidth_ = 0, askedHeight_ = 0; // the screen size a watched window was last asked for
    // Pixels per window unit, recomputed by UpdateSize.
    float scaleX_ = 1, scaleY_ = 1;
};

} // namespace

// Never returns null: a missing display, window or context comes out as the constructor's
// std::runtime_error.
std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    return std::make_unique<SdlWindow>(options);
}

} // namespace pelto
