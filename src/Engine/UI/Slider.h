#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/IDragHandler.h"
#include "Engine/UI/IInitializePotentialDragHandler.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Selectable.h"

namespace pelto {

// A bar filled from minValue to maxValue. The value always lies within the range: setting one outside
// clamps it, and narrowing the range pulls it in. A value that is not a number is ignored. Every change
// raises `onValueChanged` with the new value. `fillRect` is stretched from the start to the value and
// `handleRect` placed at it (along `direction`, inside their parents); pressing or dragging on the
// slider while it is interactable moves the value to the pointer.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A minimum above the maximum moves the maximum up to it, and the other way round.
    void SetMinValue(float v);
    void SetMaxValue(float v);

    // How full the bar is, 0 to 1 (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals() const;
    void UpdateDrag(Vector2 screenPosition);

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
};

} // namespace pelto
