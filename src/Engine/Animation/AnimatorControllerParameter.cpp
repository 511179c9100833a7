/*
 * Hashes the current name on each call, so a rename takes effect.
 */
#include "Engine/Animation/AnimatorControllerParameter.h"

#include "Engine/Animation/Animator.h"

namespace pelto {

int AnimatorControllerParameter::nameHash() const {
    return Animator::StringToHash(name);
}

} // namespace pelto
