/*
 * Derives one visual state from the pointer flags, selection and interactability, and fades the
 * target graphic's tint to match. Pointer handlers record a flag and re-evaluate at once, while
 * Update polls for changes that come without a pointer event. Both go through
 * EvaluateAndTransition, which compares the computed state with state_ before calling
 * DoStateTransition.
 */
#include "Engine/UI/Selectable.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/CanvasGroup.h"

namespace pelto {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableOf(gameObject());
}

bool Selectable::IsPressed() const {
    // Leaving the control keeps pointerDown_ set, so a held pointer that comes back counts as
    // pressed again.
    return pointerInside_ && pointerDown_;
}

// The first match wins: a selected control under the pointer is Selected, not Highlighted, and
// Pressed while held down.
Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (IsPressed()) {
        return SelectionState::Pressed;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    return pointerInside_ ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // Cleared so that a press or hover from before does not reappear at the next OnEnable.
    pointerInside_ = pointerDown_ = false;
    state_ = SelectionState::Normal;
    DoStateTransition(state_, true);
}

void Selectable::Update() {
    EvaluateAndTransition(false);
}

void Selectable::EvaluateAndTransition(bool instant) {
    const SelectionState next = ComputeState();
    // An instant call passes even when the state is unchanged, so OnEnable applies the tint to a
    // control that is already Normal.
    if (next == state_ && !instant) {
        return;
    }
    state_ = next;
    DoStateTransition(next, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* target = targetGraphic.Get();
    if (transition != Transition::ColorTint || !target) {
        return;
    }
    Color c = colors.normalColor;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Selected:
        c = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    target->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    pointerDown_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
    pointerDown_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

} // namespace pelto
