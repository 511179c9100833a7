#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"

namespace pelto {

// The layout rectangle of an interface object, placed inside its parent's rectangle (or the canvas):
// anchors are fractions of the parent's rectangle, the pivot a fraction of its own; the rectangle is
// the anchors' area grown by `sizeDelta`, moved by `anchoredPosition` from the anchors' pivot point.
// Units are canvas units (reference pixels scaled by the canvas scaler).
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
};

} // namespace pelto
