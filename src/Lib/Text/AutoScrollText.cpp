/*
 * Moves a text's rectangle in an endless marquee, driven by a coroutine that lives from enable to
 * disable. Awake has to find the rectangle and the parent's width first, because enabling hands
 * both to the coroutine and starts nothing without a rectangle.
 */
#include "Lib/Text/AutoScrollText.h"

#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/RectTransform.h"

#include <stdexcept>

namespace pelto {

namespace {

// The anchored position stands for the local position here: the layout places interface objects by it,
// and a move of one is the same move of the other.
void AddAnchoredX(RectTransform& r, float dx) {
    r.anchoredPosition.x = r.anchoredPosition.x + dx;
}

// Reads speed through the pointer on every frame, so a change acts at once. The target is tested
// again after each wait, since it may be destroyed while the coroutine is suspended.
Routine Scroll(Ref<RectTransform> target, float parentSizeX, const float* speed) {
    for (;;) {
        if (!target) {
            co_return;
        }
        target->anchoredPosition.x = parentSizeX;
        while (target && target->anchoredPosition.x > 0) {
            co_await NextFrame();
            if (target) {
                AddAnchoredX(*target, -3 * *speed * Time::DeltaTime());
            }
        }
        if (!target) {
            co_return;
        }
        // Takes back the last step's overshoot, so the hold is at exactly 0.
        target->anchoredPosition.x = 0;
        co_await WaitSeconds(2);
        while (target && target->anchoredPosition.x > -target->rect().width) {
            co_await NextFrame();
            if (target) {
                AddAnchoredX(*target, -*speed * Time::DeltaTime());
            }
        }
        co_await WaitSeconds(0.5f);
    }
}

} // namespace

void AutoScrollText::Awake() {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) {
        throw std::logic_error("AutoScrollText on '" + name() + "' needs a RectTransform on its object");
    }
    rectTransform = Ref<RectTransform>(*own);
    Transform* parent = transform().parent();
    RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    // A width of 0 skips the slide-in: the text starts at 0 and goes straight to the hold.
    parentSizeX = parentRect ? parentRect->rect().width : 0;
}

void AutoScrollText::OnEnable() {
    if (rectTransform) {
        StartRoutine(Scroll(rectTransform, parentSizeX, &speed));
    }
}

void AutoScrollText::OnDisable() {
    // Without this, enabling again would leave two coroutines moving one rectangle.
    StopAllRoutines();
}

} // namespace pelto
