/*
 * Passes a click on to `onClick` only while the button is active, enabled and interactable.
 */
#include "Engine/UI/Button.h"

namespace pelto {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    if (isActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

} // namespace pelto
