#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Vector2.h"

namespace pelto {

// Scales a canvas with the screen: the reference resolution fills the screen by width (match 0), by
// height (match 1) or a blend between them (in log2 space, so halfway between doubling and halving
// is no change).
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{750, 1334};
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit for a screen of this size; 1 for an empty size or reference.
    float ScaleFactor(Vector2 screenSize) const;
};

} // namespace pelto
