#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Color.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/IPointerDownHandler.h"
#include "Engine/UI/IPointerEnterHandler.h"
#include "Engine/UI/IPointerExitHandler.h"
#include "Engine/UI/IPointerUpHandler.h"

#include <utility>
#include <vector>

namespace pelto {

// Tints a button's whole face while it is held: every graphic in `syncGraphics` (the scene's entries,
// then every graphic under the object) fades to its colour times the button's pressed colour on the
// press, back to its own colour on release, and out and in again when the held pointer leaves and
// comes back.
class SyncButtonPressedColor : public Behaviour,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IPointerEnterHandler,
                               public IPointerExitHandler {
public:
    float fadeDuration = 0.1f;
    std::vector<Ref<Graphic>> syncGraphics;
    // Each graphic's colour when the component woke (a graphic listed twice, once).
    std::vector<std::pair<Ref<Graphic>, Color>> graphic2DefaultColorMap;
    bool isPressed = false;
    Ref<Button> button;
    std::vector<RoutineHandle> fadeRoutines;

    void ChangeColor(const std::vector<Ref<Graphic>>& graphics, Color syncedColor);
    void ToDefaultColor(const std::vector<Ref<Graphic>>& graphics);

    void Awake() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

private:
    Color PressedColor() const;
    const Color* DefaultOf(const Graphic& g) const;
    void StopFades();
    void Fade(Graphic& graphic, Color from, Color to);
    void ClearLater();

    // Empties `fadeRoutines` once the fades are over; one at a time, so a stale one never forgets
    // fades started after it.
    RoutineHandle clearRoutine_;
};

} // namespace pelto
