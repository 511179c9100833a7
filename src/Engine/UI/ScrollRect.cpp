/*
 * Moves the content's anchoredPosition inside the view by dragging, gliding and springing back.
 * The drag handlers note where pointer and content started and place the content from there, while
 * LateUpdate moves it when no drag is on, measures the drag's speed for the glide that follows,
 * and reports movement. Both ask OffsetOn how far a planned position would overrun an end, and
 * OffsetOn relies on ExtentsOn to bring view and content into the units of anchoredPosition.
 * velocity_ and prevPosition_ carry the motion from one frame to the next.
 */
#include "Engine/UI/ScrollRect.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/ContentSizeFitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelto {

namespace {

float On(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

void Set(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

// How far past an end the content shows for a pull of `overStretching`: ever less per unit pulled,
// never as far as the view is long.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    // A pull of 100 on a view 100 long gives pulled = 0.55 and a result of about 35.5.
    const float pulled = std::abs(overStretching) * 0.55f / viewSize;
    return (1 - 1 / (pulled + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring from `current` to `target`, reaching it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The lower bound keeps the division below from failing when the time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never past the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

} // namespace

bool ScrollRect::Ready() const {
    return isActiveAndEnabled() && content.Get() != nullptr;
}

const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.Get()) {
        return v;
    }
    return GetComponent<RectTransform>();
}

// Gives how far anchoredPosition must change to move the content by one screen pixel. If the
// parent space has 2 pixels per unit the answer is 0.5, so a drag of 10 pixels moves the content 5
// units. A scale of zero falls back to 1 instead of dividing by it.
Vector2 ScrollRect::UnitsPerPixel() const {
    // The content's position is in its parent's units: its own scale does not count.
    const Vector2 own = content->pixelScale();
    const Vector3 s = content->transform().localScale();
    const float px = s.x != 0 ? own.x / s.x : own.x;
    const float py = s.y != 0 ? own.y / s.y : own.y;
    return Vector2(px != 0 ? 1 / std::abs(px) : 1, py != 0 ? 1 / std::abs(py) : 1);
}

// Measures both rectangles on one axis, in the content's parent units. The content must be set:
// callers check that first.
ScrollRect::Extents ScrollRect::ExtentsOn(int axis) const {
    // A content sized by its layout is sized now, so the ends are this frame's.
    if (ContentSizeFitter* fitter = content->GetComponent<ContentSizeFitter>()) {
        fitter->SetLayout();
    }
    const RectTransform* view = View();
    const Rect c = content->screenRect();
    // With no view the content is measured against itself, so nothing is hidden and no end is
    // overrun.
    const Rect v = view ? view->screenRect() : c;
    const float unit = On(UnitsPerPixel(), axis);
    Extents e{axis == 0 ? v.xMin() : v.yMin(), axis == 0 ? v.xMax() : v.yMax(),
              axis == 0 ? c.xMin() : c.yMin(), axis == 0 ? c.xMax() : c.yMax()};
    e.viewMin *= unit;
    e.viewMax *= unit;
    e.contentMin *= unit;
    e.contentMax *= unit;
    // A content shorter than the view counts as long as the view, placed by its pivot.
    const float excess = (e.viewMax - e.viewMin) - (e.contentMax - e.contentMin);
    // A content 60 long in a view of 100 has an excess of 40. With pivot 1 all of it goes below
    // contentMin, so the content rests against the upper end; with pivot 0.5 it rests in the
    // middle.
    if (excess > 0) {
        const float pivot = On(content->pivot, axis);
        e.contentMin -= excess * pivot;
        e.contentMax += excess * (1 - pivot);
    }
    return e;
}

// Returns the correction that brings the content back to its limit if it were first moved by
// `delta`, or 0 when no gap would open. With the view at 0..100 and the content at 0..300, a delta
// of 20 would open a gap of 20 at the low end, so the result is -20.
float ScrollRect::OffsetOn(int axis, float delta) const {
    if (movementType == MovementType::Unrestricted || !(axis == 0 ? horizontal : vertical)) {
        return 0;
    }
    const Extents e = ExtentsOn(axis);
    const float min = e.contentMin + delta;
    const float max = e.contentMax + delta;
    if (min > e.viewMin) {
        return e.viewMin - min;
    }
    if (max < e.viewMax) {
        return e.viewMax - max;
    }
    return 0;
}

float ScrollRect::NormalizedOn(int axis) const {
    if (!content.Get()) {
        return 0;
    }
    const Extents e = ExtentsOn(axis);
    const float hidden = (e.contentMax - e.contentMin) - (e.viewMax - e.viewMin);
    // Nothing to scroll, so the division below would be by zero; the answer is one end or the
    // other.
    if (hidden <= 0) {
        return e.viewMin > e.contentMin ? 1.0f : 0.0f;
    }
    // View 0..100 and content -50..250 hide 200 units, 50 of them before the view, which gives
    // 0.25.
    return (e.viewMin - e.contentMin) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
    if (!content.Get() || !std::isfinite(value)) {
        return;
    }
    const Extents e = ExtentsOn(axis);
    const float hidden = (e.contentMax - e.contentMin) - (e.viewMax - e.viewMin);
    // The inverse of NormalizedOn: 0.25 with 200 hidden and the view starting at 0 puts the
    // content's low end at -50.
    const float wantMin = e.viewMin - value * hidden;
    Vector2 position = content->anchoredPosition;
    const float moved = On(position, axis) + (wantMin - e.contentMin);
    if (std::abs(moved - On(position, axis)) > 0.01f) {
        Set(position, axis, moved);
        content->anchoredPosition = position;
        Set(velocity_, axis, 0);
        // Brought up to date here so that LateUpdate does not report this jump again or take it
        // for drag speed.
        prevPosition_ = position;
        onValueChanged.Invoke(normalizedPosition());
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    return Vector2(NormalizedOn(0), NormalizedOn(1));
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedOn(0, value.x);
    SetNormalizedOn(1, value.y);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*eventData*/) {
    // Pressing on a gliding content stops it, even if no drag follows.
    velocity_ = Vector2(0, 0);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!Ready()) {
        return;
    }
    pointerStart_ = eventData.position;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || !Ready()) {
        return;
    }
    const Vector2 unit = UnitsPerPixel();
    // Reckoned from the start of the drag, not from the last frame, so rubber-band corrections do
    // not pile up.
    Vector2 position((contentStart_.x + (eventData.position.x - pointerStart_.x) * unit.x),
                     (contentStart_.y + (eventData.position.y - pointerStart_.y) * unit.y));
    const Vector2 current = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float offset = OffsetOn(axis, On(position, axis) - On(current, axis));
        Set(position, axis, On(position, axis) + offset);
        if (movementType == MovementType::Elastic && offset != 0) {
            const Extents e = ExtentsOn(axis);
            // The position now sits exactly at the limit. Taking away the damped offset lets it
            // overrun again by less: an offset of -100 on a view of 100 leaves about 35.5 showing.
            Set(position, axis, On(position, axis) - RubberDelta(offset, e.viewMax - e.viewMin));
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) {
    dragging_ = false;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!content.Get()) {
        return;
    }
    const Vector2 current = content->anchoredPosition;
    // An axis that is switched off keeps its present value, whatever the caller worked out for it.
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    if (position.x != current.x || position.y != current.y) {
        content->anchoredPosition = position;
    }
}

void ScrollRect::OnEnable() {
    dragging_ = false;
    velocity_ = Vector2(0, 0);
    if (content.Get()) {
        // Without this, a content moved while the component was off would be reported as scrolling
        // on the next LateUpdate.
        prevPosition_ = content->anchoredPosition;
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0, 0);
}

void ScrollRect::LateUpdate() {
    if (!Ready()) {
        return;
    }
    const float dt = static_cast<float>(engine().time().unscaledDelta);
    Vector2 position = content->anchoredPosition;
    if (!dragging_ && dt > 0) {
        for (int axis = 0; axis < 2; ++axis) {
            const float offset = OffsetOn(axis, 0);
            float v = On(velocity_, axis);
            float p = On(position, axis);
            // Past an end the spring takes over from inertia, starting from the speed the content
            // already has. Speeds under 1 unit a second are dropped so that the motion comes to
            // rest.
            if (movementType == MovementType::Elastic && offset != 0) {
                p = SmoothDamp(p, p + offset, v, elasticity, dt);
                if (std::abs(v) < 1) {
                    v = 0;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the slowing independent of the frame rate: at a
                // rate of 0.25, two frames of half a second each halve the speed, the same as one
                // frame of a full second.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) {
                    v = 0;
                }
                p += v * dt;
            } else {
                v = 0;
            }
            Set(velocity_, axis, v);
            Set(position, axis, p);
        }
        if (movementType == MovementType::Clamped) {
            const Vector2 current = content->anchoredPosition;
            for (int axis = 0; axis < 2; ++axis) {
                // The content has not been moved yet, so the planned step is passed as the delta
                // and the overrun is cut off before it can show.
                Set(position, axis,
                    On(position, axis) + OffsetOn(axis, On(position, axis) - On(current, axis)));
            }
        }
        SetContentAnchoredPosition(position);
    }
    const Vector2 now = content->anchoredPosition;
    if (dragging_ && inertia && dt > 0) {
        const Vector2 fresh((now.x - prevPosition_.x) / dt, (now.y - prevPosition_.y) / dt);
        // The speed is smoothed over several frames: at dt = 0.02 it goes a fifth of the way to
        // the newest value. Holding the pointer still before letting go therefore lets the glide
        // fade out.
        const float k = std::min(1.0f, dt * 10);
        velocity_ =
            Vector2(velocity_.x + (fresh.x - velocity_.x) * k, velocity_.y + (fresh.y - velocity_.y) * k);
    }
    // Drags and glides are both reported here, after the position has settled, so they give at
    // most one event a frame.
    if (now.x != prevPosition_.x || now.y != prevPosition_.y) {
        prevPosition_ = now;
        onValueChanged.Invoke(normalizedPosition());
    }
}

} // namespace pelto
