#pragma once

#include "Engine/Animation/AnimatorControllerParameterType.h"

#include <string>

namespace pelto {

// A parameter an animator controller declares, with the value each animator starts from. A trigger
// is a bool that the transition it fires sets back to false.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    int nameHash() const;
};

} // namespace pelto
