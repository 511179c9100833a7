/*
 * Derives a canvas's scale and size from the current screen on each call, and finds whether it is
 * the outermost canvas by walking up its parents.
 */
#include "Engine/UI/Canvas.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/CanvasScaler.h"

namespace pelto {

namespace {

Vector2 ScreenSize(const Component& c) {
    const ScreenState& screen = c.engine().screen();
    return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

} // namespace

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor(ScreenSize(*this)) : 1.0f;
}

Vector2 Canvas::size() const {
    const float factor = scaleFactor();
    const Vector2 screen = ScreenSize(*this);
    // A 1500 by 2668 screen at factor 2 gives 750 by 1334 units.
    return {screen.x / factor, screen.y / factor};
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

} // namespace pelto
