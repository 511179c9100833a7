/*
 * Shows a weapon button as selected or not by its scale and tint, set at once or run as a short
 * tween kept in hlSeq.
 */
#include "Game/Runner/WeaponBtn.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Tween/TransformTween.h"
#include "Engine/Tween/UiTween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"

namespace pelto {

namespace {

constexpr float SmallScale = 0.8f;
constexpr float Seconds = 0.2f;

} // namespace

void WeaponBtn::Awake() {
    if (!_btn) {
        _btn = GetComponent<Button>();
    }
}

void WeaponBtn::SetHighlight(bool highlighted, bool withTween) {
    // The last highlight's sequence ends first, so two tweens never drive the same scale and
    // colour.
    hlSeq.Kill(true);
    hlSeq = Sequence::Create();
    hlSeq.SetTarget(*this);
    isHighlighted = highlighted;
    Transform& trn = transform();
    Image* image = btnImg.Get();
    const float scale = highlighted ? 1.0f : SmallScale;
    const Color tint = highlighted ? Color::White() : darkColor;
    if (!withTween) {
        trn.SetLocalScale(Vector3(scale, scale, scale));
        if (image) {
            image->color = tint;
        }
        return;
    }
    Tween grow = TransformTween::LocalScale(trn, scale, Seconds);
    if (highlighted) {
        // OutBack overshoots full size before settling, which gives only the selected button a
        // pop.
        grow.SetEase(Ease::OutBack);
    }
    hlSeq.Append(grow);
    if (image) {
        // Join runs the tint alongside the scale instead of after it.
        hlSeq.Join(UiTween::Color(*image, tint, Seconds));
    }
}

} // namespace pelto
