#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

// Moves its object over the walkable mesh of the scene towards a destination.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float angularSpeed = 120;
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    bool isStopped = false;

    bool SetDestination(Vector3 target) {
        destination_ = target;
        return true;
    }
    Vector3 destination() const { return destination_; }

private:
    Vector3 destination_{};
};

} // namespace pelto
