#pragma once

#include "Engine/Core/Ref.h"
#include "Game/Snowball/Road.h"

namespace pelto {

class Animator;
class PinsChecker;
class SceneObject;

// The segment at the end of the course: its lane carries the ten pins, and it holds the effect
// shown at the result and the lights that flash on a strike.
class LastRoad : public Road {
public:
    // Where the goal stands, as a parameter of this segment: the course's progress reaches 1 there.
    static constexpr float GoalLerp = 0.6f;

    Ref<PinsChecker> pinsChecker;
    Ref<SceneObject> resultEffect;
    Ref<Animator> lightAnimator;
};

} // namespace pelto
