/*
 * On a narrow screen, sets the canvas scaler to match width once, in Awake; other screens need no
 * scaler.
 */
#include "Lib/Scene/CanvasFitter.h"

#include "Lib/Scene/ScreenExtensions.h"

#include <stdexcept>

namespace pelto {

void CanvasFitter::Awake() {
    if (!ScreenExtensions::IsNarrowScreen()) {
        return;
    }
    if (!canvasScaler) {
        throw std::logic_error("CanvasFitter on \"" + name() + "\" has no canvas scaler");
    }
    canvasScaler->matchWidthOrHeight = 0;
}

} // namespace pelto
