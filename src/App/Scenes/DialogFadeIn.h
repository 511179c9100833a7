#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class CanvasGroup;

// Brings a dialog in over a few frames instead of all at once: its group's opacity rises from 0 to 1
// over `duration` seconds of the real clock (a dialog stops the stage's clock). It takes taps from the
// start, so a quick player loses nothing.
class DialogFadeIn : public Behaviour {
public:
    Ref<CanvasGroup> group;
    float duration = 0.12f;

    void OnEnable() override;
    void LateUpdate() override;

private:
    float elapsed_ = 0;
};

} // namespace pelto
