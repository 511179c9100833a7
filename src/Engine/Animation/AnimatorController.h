#pragma once

#include "Engine/Animation/AnimatorControllerLayer.h"
#include "Engine/Animation/AnimatorControllerParameter.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// A state machine defined in code: parameters and layers of states. Animators share one controller
// (hold it in a std::shared_ptr) and keep their own parameter values and playback; build it
// completely before handing it to an animator. It starts with one layer, "Base Layer".
class AnimatorController {
public:
    explicit AnimatorController(std::string name = {});
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    std::string name;

    // Throws std::invalid_argument for an empty name or one the controller already has. The
    // reference stays valid, so its default can be set later.
    AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
    const std::deque<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const AnimatorControllerParameter* FindParameter(int nameHash) const;
    const AnimatorControllerParameter* FindParameter(std::string_view name) const;

    // Throws std::invalid_argument for a name the controller already has.
    AnimatorControllerLayer& AddLayer(std::string name);
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Throws std::out_of_range.
    AnimatorControllerLayer& layer(int index) { return *layers_.at(static_cast<size_t>(index)); }
    const AnimatorControllerLayer& layer(int index) const { return *layers_.at(static_cast<size_t>(index)); }

    // Shortcuts into the base layer.
    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> motion = nullptr) {
        return layer(0).AddState(std::move(name), std::move(motion));
    }
    // Into the destination's own layer. Throws std::invalid_argument for a state of another controller.
    AnimatorStateTransition& AddAnyStateTransition(AnimatorState& destination);

private:
    std::deque<AnimatorControllerParameter> parameters_;
    std::vector<std::unique_ptr<AnimatorControllerLayer>> layers_;
};

} // namespace pelto
