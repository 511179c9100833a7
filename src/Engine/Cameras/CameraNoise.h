#pragma once

#include "Engine/Cameras/CameraState.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"

#include <cstdint>

namespace pelto {

// Smooth shake for the virtual camera on the same object. The profile (amplitudes, frequency) is the
// camera's character; the gains are what the game drives (a shake sets amplitudeGain and tweens it
// back to 0). The noise is seeded from the engine's seed and the object's name, so a headless run
// shakes the same way every time.
class CameraNoise : public Behaviour {
public:
    // Profile: offsets in the camera's own space (metres) and rotations (degrees) at gain 1.
    Vector3 positionAmplitude{0.05f, 0.05f, 0.05f};
    Vector3 rotationAmplitude{1, 1, 0.5f};
    float frequency = 1; // noise cycles per second at frequency gain 1

    float amplitudeGain = 1;
    float frequencyGain = 1;

    // Advances the noise clock by deltaTime (scaled by the frequency) and shakes the state. With
    // amplitudeGain 0 the state is left exactly as it is.
    void Apply(CameraState& state, float deltaTime);

    // The shake at the current noise clock, for amplitudeGain 1.
    Vector3 PositionOffset() const;
    Vector3 RotationOffset() const;

    void Awake() override;

private:
    float Channel(int channel) const;

    uint32_t seed_ = 0;
    double clock_ = 0;
};

} // namespace pelto
