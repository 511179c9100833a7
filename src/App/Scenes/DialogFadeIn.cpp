/*
 * Restarts the fade in OnEnable, then adds unscaled time in LateUpdate until alpha reaches 1 and
 * the early return takes over; 0.06 of 0.12 seconds gives 0.5.
 */
#include "App/Scenes/DialogFadeIn.h"

#include "Engine/Core/Time.h"
#include "Engine/UI/CanvasGroup.h"

#include <algorithm>

namespace pelto {

void DialogFadeIn::OnEnable() {
    elapsed_ = 0;
    if (CanvasGroup* g = group.Get()) {
        g->alpha = duration > 0 ? 0.0f : 1.0f;
    }
}

void DialogFadeIn::LateUpdate() {
    CanvasGroup* g = group.Get();
    if (!g || g->alpha >= 1) {
        return;
    }
    elapsed_ += Time::UnscaledDeltaTime();
    g->alpha = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
}

} // namespace pelto
