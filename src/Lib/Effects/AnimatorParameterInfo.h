#pragma once

#include "Lib/Effects/ParameterType.h"

#include <string>

namespace pelto {

// One animator parameter to remember: its kind, the hash of its name (Animator::StringToHash) and the
// name itself, for people reading the asset.
struct AnimatorParameterInfo {
    ParameterType type = ParameterType::NONE;
    int hashName = 0;
    std::string name;
};

} // namespace pelto
