/*
 * Matches a name by its hash, against the short name and the full path alike.
 */
#include "Engine/Animation/AnimatorStateInfo.h"

#include "Engine/Animation/Animator.h"

namespace pelto {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

} // namespace pelto
