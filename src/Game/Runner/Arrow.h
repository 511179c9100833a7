#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class Collider;
class TrailRenderer;

// An archer's arrow: flies straight at its aim and sticks into the first thing its trigger meets,
// which costs the player 2 hit points; it vanishes lifeTime seconds after striking.
class Arrow : public Behaviour {
public:
    // Seconds an arrow stays after striking (real time).
    float lifeTime = 10;
    // Units per second; set when shot.
    float speed = 1;
    // In flight.
    bool isActive = false;
    Ref<Collider> _collider;
    Ref<TrailRenderer> _trail;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Aims at the target (give or take a tenth of a unit) and launches.
    void SetArrow(Vector3 target, float speed);

private:
    bool struck_ = false;
};

} // namespace pelto
