#pragma once

#include "Lib/Effects/AnimatorParameterInfo.h"

#include <memory>
#include <vector>

namespace pelto {

class AnimatorController;

// Which parameters of an animator controller a ResumeAnimator remembers along with the states.
struct AnimatorParameter {
    std::shared_ptr<const AnimatorController> animatorController;
    std::vector<AnimatorParameterInfo> parameterInfos;

    // Every parameter the controller declares, in its order. Throws std::invalid_argument for null.
    static std::shared_ptr<AnimatorParameter>
    FromController(std::shared_ptr<const AnimatorController> controller);
};

} // namespace pelto
