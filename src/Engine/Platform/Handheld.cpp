#include "Engine/Platform/Handheld.h"

#include "Engine/Core/Log.h"

namespace pelto {

void Handheld::Vibrate() {
    Log::Debug("vibrate");
}

} // namespace pelto
