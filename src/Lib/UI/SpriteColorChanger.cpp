/*
 * Finds the sprites below the object and either sets their colour or starts a routine that blends
 * each one to the target. Both ways first stop the routine in fadeRoutine, as an old fade would go
 * on writing over the new colour.
 */
#include "Lib/UI/SpriteColorChanger.h"

#include "Engine/Render/SpriteRenderer.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"
#include "Lib/Extensions/TransformExtensions.h"

#include <utility>
#include <vector>

namespace pelto {

void SpriteColorChanger::ChangeColor(Color color) {
    TimedCallExtensions::SafeStopRoutine(*this, fadeRoutine);
    TransformExtensions::FindAllChildrensComponent<SpriteRenderer>(
        transform(), [color](SpriteRenderer& s) { s.color = color; });
}

void SpriteColorChanger::ChangeColorFade(Color color, float duration) {
    ChangeColorFade(color, duration, ActionExtensions::EmptyAction());
}

void SpriteColorChanger::ChangeColorFade(Color color, float duration, std::function<void()> callback) {
    TimedCallExtensions::SafeStopRoutine(*this, fadeRoutine);
    // Each sprite is kept with its colour at the time of the call, so differently coloured sprites
    // reach the target together. Sprites added later are not part of the fade.
    std::vector<std::pair<Ref<SpriteRenderer>, Color>> recorded;
    TransformExtensions::FindAllChildrensComponent<SpriteRenderer>(
        transform(), [&recorded](SpriteRenderer& s) { recorded.emplace_back(&s, s.color); });
    // The list is captured by value because the local one is gone when the routine runs on.
    auto step = [recorded, color](float t) {
        for (const auto& [sprite, from] : recorded) {
            if (SpriteRenderer* s = sprite.Get()) {
                s->color = from + (color - from) * t;
            }
        }
    };
    fadeRoutine = TimedCallExtensions::CallLerp(*this, duration, step, std::move(callback));
}

} // namespace pelto
