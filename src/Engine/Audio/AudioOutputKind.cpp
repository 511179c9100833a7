/*
 * Turns an output's text into a kind, with a file for recordings, and a kind back into its word.
 */
#include "Engine/Audio/AudioOutputKind.h"

#include <fmt/format.h>

#include <stdexcept>

namespace pelto {

// Words must match exactly, case included. All text after the first colon is the path, so
// "wave:a:b.wav" gives the file "a:b.wav".
AudioOutputChoice AudioOutputChoice::Parse(const std::string& text) {
    if (text == "null") {
        return {AudioOutputKind::Null, {}};
    }
    if (text == "default") {
        return {AudioOutputKind::Default, {}};
    }
    if (text == "loopback") {
        return {AudioOutputKind::Loopback, {}};
    }
    const std::string wave = "wave:";
    if (text.starts_with(wave)) {
        if (text.size() == wave.size()) {
            throw std::invalid_argument("audio output \"wave:\" needs a file name");
        }
        return {AudioOutputKind::Wave, std::filesystem::path(text.substr(wave.size()))};
    }
    throw std::invalid_argument(
        fmt::format("unknown audio output \"{}\" (expected null, default, loopback or wave:FILE)", text));
}

const char* AudioOutputKindName(AudioOutputKind kind) {
    switch (kind) {
    case AudioOutputKind::Null:
        return "null";
    case AudioOutputKind::Default:
        return "default";
    case AudioOutputKind::Wave:
        return "wave";
    case AudioOutputKind::Loopback:
        return "loopback";
    }
    // Reached only by a value outside the enum, as the switch covers each enumerator.
    return "?";
}

} // namespace pelto
