#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Math/Color.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <utility>
#include <vector>

namespace pelto {

// Makes every graphic under a control follow its interactable flag: a control switched off fades its
// whole face to each graphic's own colour times the disabled colour, and back when switched on. Only
// for controls with the colour-tint transition; inert on any other.
class SyncButtonColor : public Behaviour {
public:
    Ref<Selectable> selectable;
    float fadeDuration = 0;
    // Every graphic under the control with the colour it had when the component woke, in walk order.
    std::vector<std::pair<Ref<Graphic>, Color>> graphicDefaultColorMap;
    std::vector<RoutineHandle> fadeRoutines;

    void ChangeInteractable(bool interactable);
    void ImmediateChangeDisabledColor();
    void ChangeDisabledColor();
    void ChangeDefaultColor();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // The flag is read once a frame after the frame's updates; only changes between frames count, and
    // the first reading is not one.
    void LateUpdate() override;

private:
    void StopFades();
    void Fade(Graphic& graphic, Color from, Color to);
    bool ColorTint() const;

    bool tracking_ = false;
    bool seen_ = false;
    bool last_ = false;
};

} // namespace pelto
