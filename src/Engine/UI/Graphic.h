#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"

namespace pelto {

// Base of the interface's visible pieces (images, labels). It covers a rectangle of the screen in
// pixels from the bottom-left, set by the scene's layout, and is drawn scaled by its node's scale about
// the rectangle's centre (so an animation can bump it). The event system finds what lies under the
// pointer among the active graphics that are raycast targets.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Whether taps on it count as taps on the interface.
    bool raycastTarget = true;
    Rect screenRect;

    // Enabled, on an active object, a raycast target, and covering `screenPosition`.
    bool Raycast(Vector2 screenPosition) const;
};

} // namespace pelto
