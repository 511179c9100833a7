/*
 * One test on a named parameter; If and IfNot leave the threshold out.
 */
#pragma once

#include "Engine/Animation/AnimatorConditionMode.h"

#include <string>

namespace pelto {

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

} // namespace pelto
