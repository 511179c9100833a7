#pragma once

#include "Engine/Animation/AnimatorCondition.h"

#include <string>
#include <vector>

namespace pelto {

class AnimatorState;

// A way out of a state (or out of any state) into `destinationState`. It is taken when all its
// conditions hold and, with an exit time, in the step in which the source state's normalised time
// reaches exitTime (below 1: at that point of every loop; 1 or more: once). With neither it is taken
// at once. The two states cross-fade over `duration` seconds; the destination starts at `offset`
// (normalised).
struct AnimatorStateTransition {
    AnimatorState* destinationState = nullptr;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    // For transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = true;

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, float threshold,
                                          std::string parameter) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
};

} // namespace pelto
