/*
 * Sets a RectTransform's anchors to the safe area, turned from pixels into fractions of the
 * screen, and throws when the object has no RectTransform.
 */
#include "Lib/Scene/SafeArea.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/RectTransform.h"

#include <stdexcept>

namespace pelto {

void SafeArea::Start() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) {
        throw std::logic_error("SafeArea on \"" + name() + "\" needs a RectTransform on its object");
    }
    const Rect safe = Screen::SafeArea();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // On a screen 2000 high, a safe area at y 100 with height 1800 gives vertical anchors of 0.05
    // and 0.95.
    rect->anchorMin = Vector2(safe.x / w, safe.y / h);
    rect->anchorMax = Vector2((safe.x + safe.width) / w, (safe.y + safe.height) / h);
}

} // namespace pelto
