#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Makes the camera on its object render a depth texture once the scene starts.
class TurnOnDepthBuffer : public Behaviour {
public:
    // Logs an error when the object has no camera.
    void Start() override;
};

} // namespace pelto
