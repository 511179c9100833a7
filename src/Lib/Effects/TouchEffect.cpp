/*
 * Sizes and places a graphic once in Awake, then ages it by unscaled time in Update. Both end in
 * Apply, which derives scale and alpha from the age alone.
 */
#include "Lib/Effects/TouchEffect.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/Graphic.h"

#include <algorithm>

namespace pelto {

void TouchEffect::Awake() {
    if (Graphic* g = GetComponent<Graphic>()) {
        g->raycastTarget = false;
        // Kept as the base for the fade; scaling the current alpha each frame would compound it.
        color_ = g->color;
        // On a 1080 x 1920 screen with diameter 0.14 the side is 151.2 pixels.
        const float side = static_cast<float>(std::min(Screen::Width(), Screen::Height())) * diameter;
        const Vector3 at = transform().position();
        g->screenRect = Rect(at.x - side / 2, at.y - side / 2, side, side);
    }
    Apply();
}

void TouchEffect::Update() {
    age_ += Time::UnscaledDeltaTime();
    if (age_ >= lifetime) {
        Destroy(gameObject());
        return;
    }
    Apply();
}

void TouchEffect::Apply() {
    const float t = lifetime > 0 ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 1.0f;
    // Out fast, then slow: the ring pops and settles as it fades.
    const float eased = 1 - (1 - t) * (1 - t);
    // At half the lifetime eased is 0.75, so the default scale is 0.8375.
    const float s = startScale + (endScale - startScale) * eased;
    transform().SetLocalScale(Vector3(s, s, 1));
    if (Graphic* g = GetComponent<Graphic>()) {
        Color c = color_;
        c.a = color_.a * (1 - t);
        g->color = c;
    }
}

} // namespace pelto
