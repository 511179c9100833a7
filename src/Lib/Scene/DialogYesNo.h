#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Marks a scene object as a yes/no dialog; it has no behaviour of its own.
class DialogYesNo : public Behaviour {};

} // namespace pelto
