#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/RaycastResult.h"

namespace pelto {

class EventSystem;

// The primary pointer as the event system sees it, handed to every handler. The event system keeps
// one and updates it each frame; handlers may read it, and change `useDragThreshold` or
// `eligibleForClick` to steer what follows.
struct PointerEventData {
    explicit PointerEventData(const EventSystem* eventSystem = nullptr) : eventSystem(eventSystem) {}

    const EventSystem* eventSystem;
    // Pixels from the bottom-left of the screen.
    Vector2 position;
    // Movement since the last frame, in pixels.
    Vector2 delta;
    // Where the current press began.
    Vector2 pressPosition;

    // The topmost raycast hit under the pointer this frame, and the one under the press.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    // The object the pointer is over (the hit graphic's object).
    Ref<SceneObject> pointerEnter;
    // The object that took the press (its down or click handler), and the one hit by it.
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    // The object that takes drags of this press, if any.
    Ref<SceneObject> pointerDrag;

    bool eligibleForClick = false;
    bool dragging = false;
    // Off: dragging begins with the first movement.
    bool useDragThreshold = true;
    int clickCount = 0;
    // Unscaled seconds of the last click.
    float clickTime = 0;
};

} // namespace pelto
