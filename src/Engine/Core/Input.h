#pragma once

#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <array>
#include <vector>

namespace pelto {

enum class KeyCode {
    None = 0,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// What the motion sensor says of the device's attitude.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

// Pointer and key state of one engine. The platform layer (or a test, or an input script) queues
// events between frames; at the start of a frame they are applied in order, which sets what went
// down and up during that frame.
class InputState {
public:
    void QueuePointerDown(Vector2 pixels);
    void QueuePointerMove(Vector2 pixels);
    void QueuePointerUp(Vector2 pixels);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);

    void BeginFrame();

    bool PointerDown() const { return pointerDown_; }
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerUp() const { return pointerUp_; }
    Vector2 PointerPosition() const { return position_; }
    bool KeyDown(KeyCode key) const { return keys_[Index(key)].down; }
    bool KeyHeld(KeyCode key) const { return keys_[Index(key)].held; }
    bool KeyUp(KeyCode key) const { return keys_[Index(key)].up; }
    bool AnyKeyDown() const;

    bool multiTouchEnabled = true;
    // Set by the platform layer (or a test); a desktop has no sensor and reports Unknown.
    DeviceOrientation deviceOrientation = DeviceOrientation::Unknown;

    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    struct QueuedEvent {
        Kind kind;
        Vector2 position; // pointer events
        KeyCode key;      // key events
    };
    // What the last BeginFrame applied, in the order it was queued: a recording of the play reads it.
    const std::vector<QueuedEvent>& AppliedEvents() const { return applied_; }

private:
    struct KeyState {
        bool down = false, held = false, up = false;
    };
    static size_t Index(KeyCode key);

    std::vector<QueuedEvent> queue_;
    std::vector<QueuedEvent> applied_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vector2 position_;
    std::array<KeyState, static_cast<size_t>(KeyCode::Count)> keys_{};
};

// The engine's input facade. The primary pointer is button 0 (the mouse on desktop, the first touch
// on a phone); positions are in pixels from the bottom-left corner.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static DeviceOrientation deviceOrientation();

private:
    static InputState& State();
};

} // namespace pelto
