#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Tween/Tween.h"

namespace pelto {

class CanvasGroup;
class Graphic;
class RectTransform;

// Tweens of interface parts. The component is their target; destroying it kills them.
class UiTween {
public:
    static Tween Color(Graphic& graphic, pelto::Color end, float duration);
    static Tween Fade(Graphic& graphic, float endAlpha, float duration);
    static Tween Fade(CanvasGroup& group, float endAlpha, float duration);
    static Tween AnchorPos(RectTransform& rect, Vector2 end, float duration);
};

} // namespace pelto
