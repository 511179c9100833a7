/*
 * Builds up the controller's parameters and layers, and finds parameters by a linear search in the
 * order they were added. Adding checks for a duplicate first and throws before anything changes,
 * so a refused call leaves the controller as it was. An any-state transition is handed on to the
 * layer that owns its destination.
 */
#include "Engine/Animation/AnimatorController.h"

#include <stdexcept>

namespace pelto {

AnimatorController::AnimatorController(std::string name) : name(std::move(name)) {
    // Layer 0 exists from the start, and the AddState shortcut relies on it.
    layers_.push_back(std::make_unique<AnimatorControllerLayer>("Base Layer"));
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string name,
                                                              AnimatorControllerParameterType type) {
    if (name.empty()) {
        throw std::invalid_argument("an animator parameter needs a name");
    }
    if (FindParameter(std::string_view(name))) {
        throw std::invalid_argument("animator controller already has a parameter \"" + name + "\"");
    }
    // Moved only now, since the check and its message read the name; push_back on a deque keeps
    // references to earlier parameters valid.
    parameters_.push_back({std::move(name), type});
    return parameters_.back();
}

const AnimatorControllerParameter* AnimatorController::FindParameter(int nameHash) const {
    for (const auto& p : parameters_) {
        if (p.nameHash() == nameHash) {
            return &p;
        }
    }
    return nullptr;
}

const AnimatorControllerParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string name) {
    for (const auto& l : layers_) {
        if (l->name() == name) {
            throw std::invalid_argument("animator controller already has a layer \"" + name + "\"");
        }
    }
    layers_.push_back(std::make_unique<AnimatorControllerLayer>(std::move(name)));
    return *layers_.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(AnimatorState& destination) {
    for (auto& l : layers_) {
        // Compared by address, so a layer of the same name in another controller does not match.
        if (&destination.layer() == l.get()) {
            return l->AddAnyStateTransition(destination);
        }
    }
    throw std::invalid_argument("state \"" + destination.name() + "\" is not in this controller");
}

} // namespace pelto
