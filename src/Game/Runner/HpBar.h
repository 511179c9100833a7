#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Sequence.h"

namespace pelto {

class CanvasGroup;
class RectTransform;
class Slider;

// The player's hit-point bar. It shows itself on every change and, while the player is still
// healthy, fades out again; at the goal it moves to its place beside the rainbow road.
class HpBar : public Behaviour {
public:
    Ref<RectTransform> _rt;
    Ref<CanvasGroup> _cg;
    Ref<Slider> slider;
    // Seconds the bar stays before fading out.
    float duration = 1;
    // The fraction of full hit points above which the bar hides itself.
    float hpRate = 0.5f;
    Sequence hideSeq;
    Vector2 movePos;
    Ease moveEase = Ease::InCubic;
    float moveSpeed = 0.5f;

    // Takes the rectangle and group on its own object when the scene left them empty.
    void Awake() override;

    void Hide();
    void Show();
    void SetHpBar(float value, float maxValue);
    void Move();
};

} // namespace pelto
