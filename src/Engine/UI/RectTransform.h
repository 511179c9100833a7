#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <array>

namespace pelto {

class Canvas;
class Engine;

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

    // Where the rectangle lands: its own rect (about the pivot), the pivot's screen position and the
    // pixels per unit. Also the space children are laid out in.
    struct Placement {
        Rect rect;
        Vector2 origin;
        Vector2 scale;

        Rect ScreenRect() const;
    };
    // Placed inside the given parent space, for a walker that placed the parent already (the lookup up
    // the hierarchy is what costs).
    Placement PlaceIn(const Placement& parent) const;
    // The space a root canvas lays its children out in, with the canvas's own pivot at `pivot`.
    static Placement CanvasSpace(const Canvas& canvas, Vector2 pivot);
    // The screen in pixels, for rectangles under no canvas.
    static Placement ScreenSpace(Engine& engine);

private:
    Placement Place() const;
};

} // namespace pelto
