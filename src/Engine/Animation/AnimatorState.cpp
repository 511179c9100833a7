/*
 * Fixes a state's two hashes when it is made and keeps its transitions within its own layer.
 */
#include "Engine/Animation/AnimatorState.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorControllerLayer.h"

#include <stdexcept>

namespace pelto {

// Members are initialised in the order they are declared, so name_ is filled before the hashes
// read it; the argument has been moved from by then.
AnimatorState::AnimatorState(const AnimatorControllerLayer& layer, std::string name)
    : layer_(&layer), name_(std::move(name)), nameHash_(Animator::StringToHash(name_)),
      fullPathHash_(Animator::StringToHash(layer.name() + "." + name_)) {}

AnimatorStateTransition& AnimatorState::AddTransition(AnimatorState& destination) {
    if (&destination.layer() != layer_) {
        throw std::invalid_argument("transition from \"" + name_ + "\" to \"" + destination.name() +
                                    "\" crosses layers");
    }
    transitions_.push_back(std::make_unique<AnimatorStateTransition>());
    transitions_.back()->destinationState = &destination;
    return *transitions_.back();
}

} // namespace pelto
