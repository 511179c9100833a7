/*
 * Tints a button's child graphics with its pressed colour while it is held and fades them back on
 * release. A press, or a return of the pointer while held, goes to ChangeColor; a release, or
 * leaving while held, goes to ToDefaultColor. Both stop the running fades, start one per graphic
 * from the colour it shows, and call ClearLater to drop the handles once the fades have had their
 * time.
 */
#include "Lib/UI/SyncButtonPressedColor.h"

#include "Lib/Extensions/TimedCallExtensions.h"
#include "Lib/Extensions/TransformExtensions.h"

#include <algorithm>

namespace pelto {

void SyncButtonPressedColor::Awake() {
    button = GetComponent<Button>();
    graphic2DefaultColorMap.clear();
    isPressed = false;
    TransformExtensions::FindAllChildrensComponent<Graphic>(
        transform(), [this](Graphic& g) { syncGraphics.emplace_back(&g); });
    for (const Ref<Graphic>& ref : syncGraphics) {
        // The DefaultOf check keeps one entry per graphic, with the first colour recorded, even if
        // syncGraphics lists it twice.
        if (Graphic* g = ref.Get(); g && !DefaultOf(*g)) {
            graphic2DefaultColorMap.emplace_back(g, g->color);
        }
    }
}

Color SyncButtonPressedColor::PressedColor() const {
    const Button* b = button.Get();
    // White leaves a colour unchanged when multiplied, so without a button there is no tint.
    return b ? b->colors.pressedColor : Color::White();
}

// Compares live pointers one by one. The result points into the vector and holds only until that
// vector changes.
const Color* SyncButtonPressedColor::DefaultOf(const Graphic& g) const {
    auto it = std::find_if(graphic2DefaultColorMap.begin(), graphic2DefaultColorMap.end(),
                           [&](const auto& entry) { return entry.first.Get() == &g; });
    return it == graphic2DefaultColorMap.end() ? nullptr : &it->second;
}

void SyncButtonPressedColor::OnPointerDown(PointerEventData& /*eventData*/) {
    isPressed = true;
    ChangeColor(syncGraphics, PressedColor());
}

void SyncButtonPressedColor::OnPointerUp(PointerEventData& /*eventData*/) {
    isPressed = false;
    ToDefaultColor(syncGraphics);
}

void SyncButtonPressedColor::OnPointerEnter(PointerEventData& /*eventData*/) {
    if (isPressed) {
        ChangeColor(syncGraphics, PressedColor());
    }
}

void SyncButtonPressedColor::OnPointerExit(PointerEventData& /*eventData*/) {
    // isPressed stays true here, so OnPointerEnter can tint again if the pointer comes back before
    // the release.
    if (isPressed) {
        ToDefaultColor(syncGraphics);
    }
}

void SyncButtonPressedColor::ChangeColor(const std::vector<Ref<Graphic>>& graphics, Color syncedColor) {
    StopFades();
    for (const Ref<Graphic>& ref : graphics) {
        if (Graphic* g = ref.Get()) {
            // The tint multiplies the colour shown now, not the recorded one: 0.6 shown with a
            // pressed 0.5 goes to 0.3.
            Fade(*g, g->color, g->color * syncedColor);
        }
    }
    ClearLater();
}

void SyncButtonPressedColor::ToDefaultColor(const std::vector<Ref<Graphic>>& graphics) {
    // Without this, a tint still under way and the fade back would both write to the same graphic.
    StopFades();
    for (const Ref<Graphic>& ref : graphics) {
        if (Graphic* g = ref.Get()) {
            const Color* color = DefaultOf(*g);
            // A graphic with no recorded colour fades to the colour it already has, so it stays as
            // it is.
            Fade(*g, g->color, color ? *color : g->color);
        }
    }
    ClearLater();
}

void SyncButtonPressedColor::StopFades() {
    for (const RoutineHandle& r : fadeRoutines) {
        TimedCallExtensions::SafeStopRoutine(*this, r);
    }
    fadeRoutines.clear();
}

void SyncButtonPressedColor::Fade(Graphic& graphic, Color from, Color to) {
    Ref<Graphic> target(&graphic);
    fadeRoutines.push_back(
        TimedCallExtensions::CallLerpSmooth(*this, fadeDuration, [target, from, to](float t) {
            if (Graphic* g = target.Get()) {
                g->color = Color::Lerp(from, to, t);
            }
        }));
}

void SyncButtonPressedColor::ClearLater() {
    // An earlier timer left running would empty the list during a newer set of fades, and
    // StopFades could then no longer stop them.
    TimedCallExtensions::SafeStopRoutine(*this, clearRoutine_);
    clearRoutine_ =
        TimedCallExtensions::CallWaitForSeconds(*this, fadeDuration, [this] { fadeRoutines.clear(); });
}

} // namespace pelto
