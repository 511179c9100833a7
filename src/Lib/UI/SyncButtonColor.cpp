/*
 * Keeps the colours of a control's child graphics in step with its interactable flag. Awake
 * records each graphic's colour, OnEnable tints at once if the control is already off, and
 * LateUpdate then watches the flag and has ChangeInteractable replace the running fades with a new
 * set. The recorded colours are not changed after Awake, as they are both the base of the
 * immediate tint and the goal of the way back.
 */
#include "Lib/UI/SyncButtonColor.h"

#include "Lib/Extensions/TimedCallExtensions.h"
#include "Lib/Extensions/TransformExtensions.h"

namespace pelto {

bool SyncButtonColor::ColorTint() const {
    const Selectable* s = selectable.Get();
    // False also when there is no selectable, so callers may use the pointer once this returns
    // true.
    return s && s->transition == Selectable::Transition::ColorTint;
}

void SyncButtonColor::Awake() {
    selectable = GetComponent<Selectable>();
    if (!ColorTint()) {
        return;
    }
    fadeDuration = selectable->colors.fadeDuration;
    TransformExtensions::FindAllChildrensComponent<Graphic>(
        transform(), [this](Graphic& g) { graphicDefaultColorMap.emplace_back(&g, g.color); });
    // Stays false for other transitions, which makes LateUpdate return at once.
    tracking_ = true;
}

void SyncButtonColor::OnEnable() {
    if (ColorTint() && !selectable->interactable) {
        ImmediateChangeDisabledColor();
    }
}

void SyncButtonColor::Start() {
    // Checks again, so a control switched off after OnEnable but before Start is tinted too.
    OnEnable();
}

void SyncButtonColor::LateUpdate() {
    if (!tracking_ || !selectable.Get()) {
        return;
    }
    const bool now = selectable->interactable;
    // Without this step a control that starts switched on would differ from the initial false of
    // last_ and start a fade.
    if (!seen_) {
        seen_ = true;
        last_ = now;
        return;
    }
    if (now != last_) {
        last_ = now;
        ChangeInteractable(now);
    }
}

void SyncButtonColor::ImmediateChangeDisabledColor() {
    if (!selectable.Get()) {
        return;
    }
    const Color disabled = selectable->colors.disabledColor;
    for (auto& [graphic, color] : graphicDefaultColorMap) {
        if (Graphic* g = graphic.Get()) {
            // Built on the recorded colour, so repeating the call gives the same result: 0.8 times
            // 0.5 is 0.4 each time.
            g->color = color * disabled;
        }
    }
}

void SyncButtonColor::ChangeInteractable(bool interactable) {
    StopFades();
    if (interactable) {
        ChangeDefaultColor();
    } else {
        ChangeDisabledColor();
    }
}

void SyncButtonColor::ChangeDefaultColor() {
    StopFades();
    for (auto& [graphic, color] : graphicDefaultColorMap) {
        if (Graphic* g = graphic.Get()) {
            // Starting from the colour shown avoids a jump when the way back begins in the middle
            // of a fade.
            Fade(*g, g->color, color);
        }
    }
}

void SyncButtonColor::ChangeDisabledColor() {
    if (!selectable.Get()) {
        return;
    }
    const Color disabled = selectable->colors.disabledColor;
    for (auto& [graphic, color] : graphicDefaultColorMap) {
        if (Graphic* g = graphic.Get()) {
            // From the colour shown now: a disable that cuts a fade short ends darker.
            Fade(*g, g->color, g->color * disabled);
        }
    }
}

void SyncButtonColor::StopFades() {
    for (const RoutineHandle& r : fadeRoutines) {
        TimedCallExtensions::SafeStopRoutine(*this, r);
    }
    fadeRoutines.clear();
}

void SyncButtonColor::Fade(Graphic& graphic, Color from, Color to) {
    // A graphic destroyed during its fade is passed over, as the Ref is checked at each step.
    Ref<Graphic> target(&graphic);
    fadeRoutines.push_back(
        TimedCallExtensions::CallLerpSmooth(*this, fadeDuration, [target, from, to](float t) {
            if (Graphic* g = target.Get()) {
                g->color = Color::Lerp(from, to, t);
            }
        }));
}

} // namespace pelto
