#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Sizes its object's rectangle to what the GridLayoutGroup on the same object needs, on the axes set
// to PreferredSize (a scroll view's content grows with its items). Fits when enabled and late in every
// frame, or at once through SetLayout (the scroll view asks before it reads the content's ends).
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();

    void OnEnable() override { SetLayout(); }
    void LateUpdate() override { SetLayout(); }
};

} // namespace pelto
