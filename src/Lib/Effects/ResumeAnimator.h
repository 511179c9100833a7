#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Lib/Effects/AnimatorParameter.h"
#include "Lib/Effects/LayerInfo.h"

#include <memory>
#include <variant>
#include <vector>

namespace pelto {

class Animator;
class SceneObject;

// Remembers where the animator on its object was (every layer's state and time, and the parameters
// that `parameter` lists) and puts it back each time the object becomes active again, so an animation
// that a dialog or a scene change hid goes on where it stopped instead of starting over.
class ResumeAnimator : public Behaviour {
public:
    using Value = std::variant<std::monostate, bool, float, int>;

    Ref<Animator> anim;
    std::vector<LayerInfo> layerInfo;
    // One slot per entry of parameter->parameterInfos; empty until the first Save.
    std::vector<Value> parameters;
    std::shared_ptr<const AnimatorParameter> parameter;

    void Save();
    void Restore();

    // Save on every ResumeAnimator on `target` and below it, active or not: call it before hiding them.
    static void RestoreAnimator(SceneObject& target);

    void Awake() override;
    void OnEnable() override;

private:
    bool saved_ = false;
};

} // namespace pelto
