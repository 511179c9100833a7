/*
 * Computes a canvas's scale from the ratios of screen to reference size.
 */
#include "Engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace pelto {

float CanvasScaler::ScaleFactor(Vector2 screenSize) const {
    // The logarithms below need positive ratios.
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Ratios of 2 and 8 at match 0.5 have logs 1 and 3, so the factor is 4.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace pelto
