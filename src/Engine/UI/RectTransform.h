#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <array>

namespace pelto {

// The layout rectangle of an interface object, placed inside its parent's rectangle (the nearest
// ancestor with a RectTransform, or the canvas, or the whole screen in pixels outside any canvas):
// anchors are fractions of the parent's rectangle, the pivot a fraction of its own; the rectangle is
// the anchors' area grown by `sizeDelta`, moved by `anchoredPosition` from the anchors' pivot point.
// The node's local scale (x, y) scales it about the pivot, and scales everything below it too.
// Units are canvas units (reference pixels scaled by the canvas scaler). A root canvas's own
// rectangle is the screen, whatever its fields say.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle in its own units, relative to the pivot (x = -pivot.x * width).
    Rect rect() const;
    // The corners in screen pixels from the bottom-left: bottom-left, top-left, top-right,
    // bottom-right (z is 0).
    std::array<Vector3, 4> GetWorldCorners() const;
    // The screen-pixel rectangle that the corners span.
    Rect screenRect() const;
    // Screen pixels per own unit on each axis (the canvas scale times the node scales above and here).
    Vector2 pixelScale() const;

    // Sets the anchors to the whole parent and clears the offsets, so it fills the parent.
    void Stretch();

private:
    // Where the rectangle lands: its own rect (about the pivot), the pivot's screen position and the
    // pixels per unit.
    struct Placement {
        Rect rect;
        Vector2 origin;
        Vector2 scale;
    };
    Placement Place() const;
    friend class InterfaceTree;
};

} // namespace pelto
