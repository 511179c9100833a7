#pragma once

#include "Engine/Core/Behaviour.h"
#include "Lib/Effects/ResetTarget.h"

#include <vector>

namespace pelto {

// Puts shaders back, found by name, on renderers' shared materials and on images' materials once when
// its scene starts (materials that came in with loaded content may name a program this build draws
// differently), then removes itself.
class ShaderResetter : public Behaviour {
public:
    std::vector<ResetTarget> resetTargets;
    bool reseted = false;

    // For each target: the shader named shaderName goes on every material; a name no shader has logs
    // "<name> not exists shader." and leaves that target's materials alone.
    void Reset();

    void Awake() override;
};

} // namespace pelto
