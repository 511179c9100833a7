#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"

namespace pelto {

// The mark a press leaves: the image on its object, centred on the node's position (in screen pixels),
// grows from `startScale` to `endScale` of `diameter` (a share of the screen's shorter side) and fades
// out over `lifetime` seconds of the real clock, then removes its object. It takes no taps.
class TouchEffect : public Behaviour {
public:
    float lifetime = 0.35f;
    float diameter = 0.14f;
    float startScale = 0.35f;
    float endScale = 1.0f;

    // Placed as it wakes, so it shows where it should from its first frame.
    void Awake() override;
    void Update() override;

private:
    void Apply();
    float age_ = 0;
    Color color_;
};

} // namespace pelto
