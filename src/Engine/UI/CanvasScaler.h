#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Vector2.h"

namespace pelto {

// Scales a canvas with the screen: the reference resolution fills the screen by width (match 0), by
// height (match 1) or a blend between them (in log space).
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{750, 1334};
    float matchWidthOrHeight = 0;
};

} // namespace pelto
