#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Moves its object to the end of its siblings when the scene starts, so it is drawn in front of them.
class SiblingIndexLastSetter : public Behaviour {
public:
    void Start() override { transform().SetAsLastSibling(); }
};

} // namespace pelto
