/*
 * Keeps a layer's states and any-state transitions, each held by pointer so that references handed
 * out survive the vectors' growth. A state points back to its layer, and that address decides
 * whether it may be the default or a destination here. Names need to be unique only within the
 * layer.
 */
#include "Engine/Animation/AnimatorControllerLayer.h"

#include <stdexcept>

namespace pelto {

AnimatorControllerLayer::AnimatorControllerLayer(std::string name) : name_(std::move(name)) {}

AnimatorState& AnimatorControllerLayer::AddState(std::string name,
                                                 std::shared_ptr<const AnimationClip> motion) {
    if (FindState(std::string_view(name))) {
        throw std::invalid_argument("layer \"" + name_ + "\" already has a state \"" + name + "\"");
    }
    states_.push_back(std::make_unique<AnimatorState>(*this, std::move(name)));
    AnimatorState& state = *states_.back();
    state.motion = std::move(motion);
    // Later additions leave the default alone; SetDefaultState is the way to change it.
    if (!defaultState_) {
        defaultState_ = &state;
    }
    return state;
}

void AnimatorControllerLayer::SetDefaultState(AnimatorState& state) {
    if (&state.layer() != this) {
        throw std::invalid_argument("state \"" + state.name() + "\" is not in layer \"" + name_ + "\"");
    }
    defaultState_ = &state;
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(AnimatorState& destination) {
    if (&destination.layer() != this) {
        throw std::invalid_argument("state \"" + destination.name() + "\" is not in layer \"" + name_ + "\"");
    }
    // Reached only after the destination has passed, so a refused call leaves no transition
    // without a target behind.
    anyStateTransitions_.push_back(std::make_unique<AnimatorStateTransition>());
    anyStateTransitions_.back()->destinationState = &destination;
    return *anyStateTransitions_.back();
}

AnimatorState* AnimatorControllerLayer::FindState(int hash) const {
    for (const auto& s : states_) {
        // State "Run" in layer "Base" is found by the hash of "Run" or of "Base.Run"; the earliest
        // added match wins.
        if (s->nameHash() == hash || s->fullPathHash() == hash) {
            return s.get();
        }
    }
    return nullptr;
}

AnimatorState* AnimatorControllerLayer::FindState(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

} // namespace pelto
