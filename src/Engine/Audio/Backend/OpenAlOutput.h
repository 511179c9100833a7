#pragma once

#include "Engine/Audio/AudioOutput.h"
#include "Engine/Audio/AudioOutputKind.h"

#include <memory>
#include <string>

namespace pelto {

// Opens an OpenAL Soft output of the chosen kind (Default, Wave or Loopback). Returns null and
// puts the reason in `error` when it cannot: no device, no library support, or a process that
// already set OpenAL up for another kind of playback output (its backend is chosen once).
std::unique_ptr<AudioOutput> OpenOpenAlOutput(const AudioOutputChoice& choice, std::string& error);

} // namespace pelto
