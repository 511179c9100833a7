#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/Graphic.h"

namespace pelto {

// One interface piece under the pointer.
struct RaycastResult {
    Ref<Graphic> graphic;
    // Its place in the drawing order: higher is drawn later, over the lower ones.
    int depth = 0;
    Vector2 screenPosition;

    SceneObject* gameObject() const { return graphic ? &graphic->gameObject() : nullptr; }
    bool isValid() const { return static_cast<bool>(graphic); }
};

} // namespace pelto
