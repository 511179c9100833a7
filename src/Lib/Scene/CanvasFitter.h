#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/CanvasScaler.h"

namespace pelto {

// Scales its canvas by width on screens taller than 16:9, so nothing is cut off at the sides.
class CanvasFitter : public Behaviour {
public:
    Ref<CanvasScaler> canvasScaler;

    void Awake() override;
};

} // namespace pelto
