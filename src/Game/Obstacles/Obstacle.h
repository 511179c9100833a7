#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class Collider;

// Something placed across a course: the root of every obstacle template. It owns the collider on its
// own object, a trigger that whoever runs into the obstacle meets.
class Obstacle : public Behaviour {
public:
    Ref<Collider> _collider;

    void Start() override;

    // Alive while something on it still stands in the way; an obstacle with nobody on it never is.
    virtual bool IsAlive();
    // Clears the way: whoever runs on no longer meets the obstacle.
    virtual void Remove();
};

} // namespace pelto
