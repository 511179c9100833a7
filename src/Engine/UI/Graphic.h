#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/DrawList2D.h"

#include <cstdint>
#include <vector>

namespace pelto {

// Base of the interface's visible pieces (images, labels). It covers a rectangle of the screen in
// pixels from the bottom-left. With a RectTransform on its object the layout sets that rectangle each
// frame (before the pointer is handled and before painting); without one the scene sets `screenRect`
// by hand and the picture is drawn scaled by the node's scale about the rectangle's centre (so an
// animation can bump it). The event system finds what lies under the pointer among the active graphics
// that are raycast targets.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Whether taps on it count as taps on the interface.
    bool raycastTarget = true;
    Rect screenRect;
    // Screen pixels per layout unit on each axis, set by the layout (1 for a hand-placed graphic).
    Vector2 pixelScale{1, 1};

    // Enabled, on an active object, a raycast target, and covering `screenPosition`.
    bool Raycast(Vector2 screenPosition) const;

    // The tint a control lays over `color` (its colour-tint transition): fades from the tint shown now
    // to `target` over `duration` seconds of the unscaled clock (or the scaled one), at once for a
    // duration of 0. Without `useAlpha` the tint's alpha stays as it is.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    Color tintColor() const;

    // Adds this graphic's pictures, drawn in `screenRect`, with every colour multiplied by `multiply`
    // (the tint and the groups' alpha). The base draws nothing.
    virtual void AppendQuads(std::vector<Quad2D>& out, Color multiply) const;

protected:
    // The rectangle to draw in: `screenRect`, scaled about its centre by the node's scale when the
    // graphic is placed by hand.
    Rect DrawRect() const;

private:
    double Now(bool unscaled) const;

    // Whether a RectTransform places it, as of a hierarchy version (0: not looked yet).
    mutable uint64_t placedVersion_ = 0;
    mutable bool placedByLayout_ = false;

    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    double tintStart_ = 0;
    float tintDuration_ = 0;
    bool tintUnscaled_ = true;
};

} // namespace pelto
