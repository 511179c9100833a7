/*
 * Gives outputs that cannot mix on request a Render that throws.
 */
#include "Engine/Audio/AudioOutput.h"

#include <stdexcept>

namespace pelto {

std::vector<float> AudioOutput::Render(int /*frames*/) {
    throw std::logic_error("only the loopback audio output renders on request");
}

} // namespace pelto
