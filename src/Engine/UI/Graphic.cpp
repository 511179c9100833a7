/*
 * Holds what visible interface pieces share: the pointer hit test, a timed tint and the choice of
 * drawing rectangle. The tint is not stepped each frame; CrossFadeColor stores its ends, start and
 * clock, and tintColor works out the present value whenever asked.
 */
#include "Engine/UI/Graphic.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace pelto {

bool Graphic::Raycast(Vector2 screenPosition) const {
    return raycastTarget && isActiveAndEnabled() && screenRect.Contains(screenPosition);
}

double Graphic::Now(bool unscaled) const {
    const TimeState& time = engine().time();
    return unscaled ? time.unscaledTime : time.time;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Read before the fields change, so a fade that interrupts another starts from the colour now
    // on screen without a jump.
    const Color shown = tintColor();
    if (!useAlpha) {
        target.a = shown.a;
    }
    tintFrom_ = shown;
    tintTo_ = target;
    tintUnscaled_ = ignoreTimeScale;
    tintStart_ = Now(ignoreTimeScale);
    // A negative, infinite or NaN duration becomes 0, which tintColor takes as finished; this also
    // keeps its division sound.
    tintDuration_ = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
}

Color Graphic::tintColor() const {
    if (tintDuration_ <= 0) {
        return tintTo_;
    }
    const double t = (Now(tintUnscaled_) - tintStart_) / tintDuration_;
    return Color::Lerp(tintFrom_, tintTo_, static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

void Graphic::AppendQuads(std::vector<Quad2D>& /*out*/, Color /*multiply*/) const {}

Rect Graphic::DrawRect() const {
    // Labels ask every frame; the answer only changes with the object's components.
    const uint64_t version = SceneObject::StructureVersion() + 1;
    // The stored version is one above the structure's, so the initial 0 forces a first lookup.
    if (placedVersion_ != version) {
        placedVersion_ = version;
        placedByLayout_ = GetComponent<RectTransform>() != nullptr;
    }
    if (placedByLayout_) {
        return screenRect;
    }
    // Absolute values keep the size positive for a mirrored node.
    const Vector3 s = transform().lossyScale();
    const Vector2 c = screenRect.Center();
    const float w = screenRect.width * std::abs(s.x);
    const float h = screenRect.height * std::abs(s.y);
    return Rect(c.x - w * 0.5f, c.y - h * 0.5f, w, h);
}

} // namespace pelto
