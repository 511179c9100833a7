#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Fits its object's layout rectangle to the screen's safe area once, when it starts; later changes
// of the safe area are not followed.
class SafeArea : public Behaviour {
public:
    void Start() override;
};

} // namespace pelto
