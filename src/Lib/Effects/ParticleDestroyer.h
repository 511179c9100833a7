#pragma once

#include "Engine/Core/Behaviour.h"

#include <functional>

namespace pelto {

// Sits on a one-shot effect: once the longest of its particle systems has played out (sub-emitters
// and trails counted), calls `callback` and destroys the whole object.
class ParticleDestroyer : public Behaviour {
public:
    ParticleDestroyer();

    std::function<void()> callback;

    // An empty callback is replaced by the shared empty one, so the slot never holds nothing.
    void SetCallback(std::function<void()> callback);

    void Start() override;
};

} // namespace pelto
