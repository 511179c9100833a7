#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class Rigidbody;

// One bowling pin: a free body that balances on its own vertical axis and knocks when a body hits it.
class Pin : public Behaviour {
public:
    // Taken from the pin's object when the scene leaves it empty.
    Ref<Rigidbody> _rigidbody;

    static constexpr const char* KnockSound = "se_singlepin";
    // The hitting body's speed at which the knock is at full volume.
    static constexpr float FullVolumeSpeed = 20.0f;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
};

} // namespace pelto
