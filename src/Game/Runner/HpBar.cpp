/*
 * Shows the bar on a change of hit points and schedules its fade. Every path that raises the alpha
 * first kills hideSeq, the one sequence holding a pending fade.
 */
#include "Game/Runner/HpBar.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Tween/UiTween.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"

namespace pelto {

namespace {

constexpr float FadeSeconds = 0.5f;

} // namespace

void HpBar::Awake() {
    if (!_rt) {
        _rt = GetComponent<RectTransform>();
    }
    if (!_cg) {
        _cg = GetComponent<CanvasGroup>();
    }
}

void HpBar::Hide() {
    if (CanvasGroup* group = _cg.Get()) {
        group->alpha = 0;
    }
}

void HpBar::Show() {
    hideSeq.Kill(false);
    if (CanvasGroup* group = _cg.Get()) {
        group->alpha = 1;
    }
}

void HpBar::SetHpBar(float value, float maxValue) {
    if (Slider* bar = slider.Get()) {
        bar->SetMaxValue(maxValue);
        bar->SetValue(value);
    }
    // Killed before the alpha is raised, so the earlier fade cannot leave the new value invisible.
    hideSeq.Kill(true);
    CanvasGroup* group = _cg.Get();
    if (group) {
        group->alpha = 1;
    }
    // With hpRate 0.5, 6 of 10 gives 0.6 and fades; 5 of 10 is not above the rate and stays.
    if (group && maxValue > 0 && value / maxValue > hpRate) {
        hideSeq = Sequence::Create();
        hideSeq.AppendInterval(duration).Append(UiTween::Fade(*group, 0, FadeSeconds)).SetTarget(*this);
    }
}

void HpBar::Move() {
    if (RectTransform* rect = _rt.Get()) {
        UiTween::AnchorPos(*rect, movePos, moveSpeed).SetEase(moveEase);
    }
}

} // namespace pelto
