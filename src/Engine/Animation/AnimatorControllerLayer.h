#pragma once

#include "Engine/Animation/AnimatorState.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// One layer of an animator controller: a state machine whose values are laid over the layers before
// it by `defaultWeight` (the first layer always counts fully).
class AnimatorControllerLayer {
public:
    explicit AnimatorControllerLayer(std::string name);
    AnimatorControllerLayer(const AnimatorControllerLayer&) = delete;
    AnimatorControllerLayer& operator=(const AnimatorControllerLayer&) = delete;

    const std::string& name() const { return name_; }
    float defaultWeight = 1;
    // Whether the states' behaviours get an inverse-kinematics call in each step.
    bool iKPass = false;

    // The first state added becomes the default state. Throws std::invalid_argument for a name the
    // layer already has.
    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> motion = nullptr);
    const std::vector<std::unique_ptr<AnimatorState>>& states() const { return states_; }
    AnimatorState* defaultState() const { return defaultState_; }
    // Throws std::invalid_argument for a state of another layer.
    void SetDefaultState(AnimatorState& state);

    // Transitions checked before the current state's own, whatever that state is. Throws
    // std::invalid_argument for a destination in another layer.
    AnimatorStateTransition& AddAnyStateTransition(AnimatorState& destination);
    const std::vector<std::unique_ptr<AnimatorStateTransition>>& anyStateTransitions() const {
        return anyStateTransitions_;
    }

    // By the hash of its name or of its "Layer.State" path; null if there is none.
    AnimatorState* FindState(int hash) const;
    AnimatorState* FindState(std::string_view name) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<AnimatorState>> states_;
    AnimatorState* defaultState_ = nullptr;
    std::vector<std::unique_ptr<AnimatorStateTransition>> anyStateTransitions_;
};

} // namespace pelto
