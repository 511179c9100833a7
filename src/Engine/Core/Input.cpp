/*
 * Turns queued pointer and key events into per-frame state and answers queries from the current
 * engine's copy of it. Queue calls only append; BeginFrame then clears the last frame's down and
 * up flags and applies the events in order. Held flags carry over between frames until a release
 * arrives.
 */
#include "Engine/Core/Input.h"

#include "Engine/Core/Engine.h"

#include <algorithm>

namespace pelto {

void InputState::QueuePointerDown(Vector2 p) {
    queue_.push_back({Kind::PointerDown, p, KeyCode::None});
}
void InputState::QueuePointerMove(Vector2 p) {
    queue_.push_back({Kind::PointerMove, p, KeyCode::None});
}
void InputState::QueuePointerUp(Vector2 p) {
    queue_.push_back({Kind::PointerUp, p, KeyCode::None});
}
void InputState::QueueKeyDown(KeyCode key) {
    queue_.push_back({Kind::KeyDown, {}, key});
}
void InputState::QueueKeyUp(KeyCode key) {
    queue_.push_back({Kind::KeyUp, {}, key});
}

// A key outside the table, negative values included, lands in slot 0, so indexing keys_ stays in
// bounds.
size_t InputState::Index(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(KeyCode::Count) ? i : 0;
}

// A press and release queued together both register: down at (10, 10) then up at (30, 10) leaves
// pointerDown_ and pointerUp_ true, pointerHeld_ false and the position at (30, 10).
void InputState::BeginFrame() {
    pointerDown_ = pointerUp_ = false;
    for (auto& k : keys_) {
        k.down = k.up = false;
    }
    for (const auto& e : queue_) {
        switch (e.kind) {
        case Kind::PointerDown:
            position_ = e.position;
            // A second press while held moves the position but raises no new down flag.
            if (!pointerHeld_) {
                pointerDown_ = true;
                pointerHeld_ = true;
            }
            break;
        case Kind::PointerMove:
            position_ = e.position;
            break;
        case Kind::PointerUp:
            position_ = e.position;
            if (pointerHeld_) {
                pointerUp_ = true;
                pointerHeld_ = false;
            }
            break;
        case Kind::KeyDown: {
            auto& k = keys_[Index(e.key)];
            // Repeated key-downs without a release count as one press.
            if (!k.held) {
                k.down = k.held = true;
            }
            break;
        }
        case Kind::KeyUp: {
            auto& k = keys_[Index(e.key)];
            if (k.held) {
                k.up = true;
                k.held = false;
            }
            break;
        }
        }
    }
    // Kept until the next frame; the old list's storage is reused for the next queue.
    applied_.swap(queue_);
    // After the swap this holds the previous frame's events, which would be applied again if kept.
    queue_.clear();
    // Wiped after the events so that keys sent to slot 0 never show up in AnyKeyDown.
    keys_[0] = {};
}

// Scans keys only, so a pointer press does not count.
bool InputState::AnyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.down; });
}

InputState& Input::State() {
    return Engine::Current().input();
}

// Button 0 is the pointer; other buttons give false without needing a current engine.
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().PointerDown();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().PointerHeld();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().PointerUp();
}
Vector3 Input::MousePosition() {
    Vector2 p = State().PointerPosition();
    return Vector3(p.x, p.y, 0);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return State().KeyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().KeyUp(key);
}
bool Input::AnyKeyDown() {
    return State().AnyKeyDown();
}
bool Input::MultiTouchEnabled() {
    return State().multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    State().multiTouchEnabled = enabled;
}

DeviceOrientation Input::deviceOrientation() {
    return State().deviceOrientation;
}

} // namespace pelto
