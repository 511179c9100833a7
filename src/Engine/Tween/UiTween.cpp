/*
 * Builds tweens over the colour, alpha or anchored position of an interface component. Each
 * function wraps the component in a Ref, gives Tween::To a getter and a setter that share it, and
 * names the component as the tween's target. Both lambdas test the Ref first, so a call made after
 * the component is gone reads a fixed fallback and writes nothing.
 */
#include "Engine/Tween/UiTween.h"

#include "Engine/Core/Ref.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace pelto {

Tween UiTween::Color(Graphic& graphic, pelto::Color end, float duration) {
    // Captured by value below, so the lambdas depend neither on this local nor on the caller's
    // reference.
    Ref<Graphic> g(graphic);
    return Tween::To([g] { return g ? g->color : pelto::Color::White(); },
                     [g](pelto::Color c) {
                         if (g) {
                             g->color = c;
                         }
                     },
                     end, duration)
        .SetTarget(graphic);
}

Tween UiTween::Fade(Graphic& graphic, float endAlpha, float duration) {
    Ref<Graphic> g(graphic);
    return Tween::To([g] { return g ? g->color.a : 1.0f; },
                     [g](float a) {
                         if (g) {
                             // Only alpha is written, so a change of red, green or blue made
                             // during the fade is kept.
                             g->color.a = a;
                         }
                     },
                     endAlpha, duration)
        .SetTarget(graphic);
}

Tween UiTween::Fade(CanvasGroup& group, float endAlpha, float duration) {
    Ref<CanvasGroup> c(group);
    return Tween::To([c] { return c ? c->alpha : 1.0f; },
                     [c](float a) {
                         if (c) {
                             c->alpha = a;
                         }
                     },
                     endAlpha, duration)
        .SetTarget(group);
}

Tween UiTween::AnchorPos(RectTransform& rect, Vector2 end, float duration) {
    Ref<RectTransform> r(rect);
    return Tween::To([r] { return r ? r->anchoredPosition : Vector2::Zero(); },
                     [r](Vector2 v) {
                         if (r) {
                             r->anchoredPosition = v;
                         }
                     },
                     end, duration)
        .SetTarget(rect);
}

} // namespace pelto
