#pragma once

#include "Engine/Math/Vector2.h"

namespace pelto {

class EventSystem;

// Where the pointer is, for a raycast of the interface.
struct PointerEventData {
    explicit PointerEventData(const EventSystem* eventSystem = nullptr) : eventSystem(eventSystem) {}

    const EventSystem* eventSystem;
    // Pixels from the bottom-left of the screen.
    Vector2 position;
};

} // namespace pelto
