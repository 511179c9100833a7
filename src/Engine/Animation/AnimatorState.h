#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimatorStateTransition.h"
#include "Engine/Animation/StateMachineBehaviour.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pelto {

class AnimatorControllerLayer;

// One state of a layer's state machine: the clip it plays (none: it only passes time, one second per
// pass), its speed, and the transitions out of it. The speed is multiplied by the float parameter
// named speedParameter when that is set.
class AnimatorState {
public:
    using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    AnimatorState(const AnimatorControllerLayer& layer, std::string name);
    AnimatorState(const AnimatorState&) = delete;
    AnimatorState& operator=(const AnimatorState&) = delete;

    const std::string& name() const { return name_; }
    int nameHash() const { return nameHash_; }
    int fullPathHash() const { return fullPathHash_; }
    const AnimatorControllerLayer& layer() const { return *layer_; }

    std::shared_ptr<const AnimationClip> motion;
    float speed = 1;
    std::string speedParameter;

    // Throws std::invalid_argument for a destination in another layer.
    AnimatorStateTransition& AddTransition(AnimatorState& destination);
    const std::vector<std::unique_ptr<AnimatorStateTransition>>& transitions() const { return transitions_; }

    // Every animator playing this state gets its own T, set up by `configure` when given.
    template <class T>
    void AddStateMachineBehaviour(std::function<void(T&)> configure = {}) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>,
                      "state behaviours derive from StateMachineBehaviour");
        behaviours_.push_back([configure]() -> std::unique_ptr<StateMachineBehaviour> {
            auto b = std::make_unique<T>();
            if (configure) {
                configure(*b);
            }
            return b;
        });
    }
    const std::vector<BehaviourFactory>& behaviourFactories() const { return behaviours_; }

private:
    const AnimatorControllerLayer* layer_;
    std::string name_;
    int nameHash_;
    int fullPathHash_;
    std::vector<std::unique_ptr<AnimatorStateTransition>> transitions_;
    std::vector<BehaviourFactory> behaviours_;
};

} // namespace pelto
