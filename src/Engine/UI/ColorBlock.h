#pragma once

#include "Engine/Math/Color.h"

namespace pelto {

// The colours a control's target graphic is tinted with in each of its states, multiplied by
// `colorMultiplier`, fading over `fadeDuration` unscaled seconds.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
};

} // namespace pelto
