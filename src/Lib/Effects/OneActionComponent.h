#pragma once

#include "Engine/Core/Behaviour.h"

#include <functional>

namespace pelto {

// Runs one callback in the next frame's update and then removes its whole object: a way to do
// something a frame later from code that is itself about to go away.
class OneActionComponent : public Behaviour {
public:
    std::function<void()> action;
    bool hasAction = false;

    // Throws std::invalid_argument for an empty callback.
    void SetAction(std::function<void()> newAction);

    void Update() override;
};

} // namespace pelto
