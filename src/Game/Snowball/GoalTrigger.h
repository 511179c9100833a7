#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Game/Snowball/LastRoad.h"

namespace pelto {

class Collider;
class RoadManager;

// What ends a run at the goal. It stands across the last segment at goalLerp (where the course's
// progress reaches 1) and, the first time the ball's own collider enters its trigger volume, invokes
// the goal callback the ball was given. It takes its place when the scene starts, after the course
// has been built; a trigger volume put there earlier would be taken for a snow-free patch.
class GoalTrigger : public Behaviour {
public:
    Ref<RoadManager> roadManager;
    float goalLerp = LastRoad::GoalLerp;
    bool isReached = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace pelto
