#pragma once

#include "Engine/Physics/Joint.h"

namespace pelto {

// Keeps its body where it was, relative to the connected body, when the joint took hold.
class FixedJoint : public Joint {};

} // namespace pelto
