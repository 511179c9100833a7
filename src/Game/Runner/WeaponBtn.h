#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/Tween/Sequence.h"

namespace pelto {

class Button;
class Image;

// One weapon button: the selected one stands full size and bright, the others shrink and darken.
class WeaponBtn : public Behaviour {
public:
    Ref<Button> _btn;
    Ref<Image> btnImg;
    Color darkColor{0.5f, 0.5f, 0.5f, 1};
    bool isHighlighted = false;
    Sequence hlSeq;

    // Takes the button on its own object when the scene left it empty.
    void Awake() override;

    void SetHighlight(bool isHighlighted, bool withTween);
};

} // namespace pelto
