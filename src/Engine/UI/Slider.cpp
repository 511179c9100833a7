/*
 * Keeps a value within a range, mirrors it in the anchors of the fill and the handle, and turns
 * pointer positions back into values. The setters and dragging all end in Set, which stores the
 * value, updates the visuals and then raises the event if asked.
 */
#include "Engine/UI/Slider.h"

#include "Engine/Core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace pelto {

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // Clamping would let NaN through, since every comparison with it is false.
    if (std::isnan(v)) {
        return;
    }
    v = std::clamp(v, min_, max_);
    // The visuals are refreshed even for an equal value, because a new range moves it: 0.5 in 0 to
    // 1 sits at 0.5, but in -1 to 1 at 0.75.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) {
        return;
    }
    min_ = v;
    // Keeps min_ <= max_, which std::clamp requires. With range 0 to 1 and value 0.5, a minimum of
    // 3 gives the range 3 to 3, and Set then raises the value to 3.
    max_ = std::max(max_, v);
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) {
        return;
    }
    max_ = v;
    min_ = std::min(min_, v);
    Set(value_, true);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float v) {
    if (std::isnan(v)) {
        return;
    }
    v = std::clamp(v, 0.0f, 1.0f);
    Set(min_ + (max_ - min_) * v, true);
}

namespace {

bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

int Axis(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}

// Whichever lays out inside: the handle's or the fill's parent rectangle, else the slider's own.
RectTransform* DragArea(const Slider& s) {
    // A part that is unset, or whose parent has no RectTransform, passes the choice on. The parent
    // is used because anchors are fractions of its rectangle.
    for (const RectTransform* part : {s.handleRect.Get(), s.fillRect.Get()}) {
        if (part) {
            if (const Transform* parent = part->transform().parent()) {
                if (auto* area = parent->gameObject().GetComponent<RectTransform>()) {
                    return area;
                }
            }
        }
    }
    return s.GetComponent<RectTransform>();
}

} // namespace

void Slider::UpdateVisuals() const {
    const float n = normalizedValue();
    const int axis = Axis(direction);
    const bool reversed = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin;
        Vector2 hi = fill->anchorMax;
        // Only the sliding axis is written. Reversed at n = 0.25, the fill spans 0.75 to 1 and the
        // handle sits at 0.75.
        lo[axis] = reversed ? 1 - n : 0;
        hi[axis] = reversed ? 1 : n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo = handle->anchorMin;
        Vector2 hi = handle->anchorMax;
        lo[axis] = hi[axis] = reversed ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateDrag(Vector2 screenPosition) {
    const RectTransform* area = DragArea(*this);
    if (!area) {
        return;
    }
    const Rect r = area->screenRect();
    const int axis = Axis(direction);
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0) {
        return;
    }
    // With an area starting at x = 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 for
    // RightToLeft.
    float t = ((axis == 0 ? screenPosition.x - r.x : screenPosition.y - r.y)) / length;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (isActiveAndEnabled() && IsInteractable()) {
        UpdateDrag(eventData.position);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (isActiveAndEnabled() && IsInteractable()) {
        UpdateDrag(eventData.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

} // namespace pelto
