#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/IBeginDragHandler.h"
#include "Engine/UI/IDragHandler.h"
#include "Engine/UI/IEndDragHandler.h"
#include "Engine/UI/IInitializePotentialDragHandler.h"
#include "Engine/UI/RectTransform.h"

namespace pelto {

// A scroll view: `content` (a rectangle larger than the view, usually its child) is dragged about
// behind `viewport` (the object's own rectangle when left empty) on the axes allowed. Past an end an
// Elastic view stretches like rubber and springs back over about `elasticity` seconds when let go, a
// Clamped one stops at the end, an Unrestricted one lets the content go anywhere. With `inertia` the
// content glides on after a drag, slowing by `decelerationRate` per second. Positions are the
// content's anchored position, in its parent's units; the normalised position is 0 at the left
// (bottom) end and 1 at the right (top) end. Movement runs on the unscaled clock, late in the frame.
// Put a RectMask2D on the viewport to show the content only through it.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // The normalised position, whenever the content moved.
    Event<Vector2> onValueChanged;

    // Content units per second.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2(0, 0); }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
    float verticalNormalizedPosition() const { return NormalizedOn(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // Moves the content on the allowed axes; raises onValueChanged when it moved.
    void SetContentAnchoredPosition(Vector2 position);

private:
    // The view's and the content's extents in content units, on one axis (0: x, 1: y), relative to
    // the content's current placement.
    struct Extents {
        float viewMin, viewMax, contentMin, contentMax;
    };
    bool Ready() const;
    const RectTransform* View() const;
    // Content units per screen pixel on each axis.
    Vector2 UnitsPerPixel() const;
    Extents ExtentsOn(int axis) const;
    // How far the content must move (in units) to be back inside, after moving it by `delta`.
    float OffsetOn(int axis, float delta) const;
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);

    Vector2 velocity_{0, 0};
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 prevPosition_{0, 0};
};

} // namespace pelto
