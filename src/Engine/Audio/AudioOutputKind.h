#pragma once

#include <filesystem>
#include <string>

namespace pelto {

enum class AudioOutputKind {
    Null,     // no device: sources keep time with the frame clock and make no sound
    Default,  // the system's default sound device
    Wave,     // a WAVE file written while the game plays, in real time
    Loopback, // rendered on request (Audio::RenderLoopback), for tests
};

// An output as written on the command line or in EngineOptions::audio: "null", "default",
// "loopback" or "wave:FILE".
struct AudioOutputChoice {
    AudioOutputKind kind = AudioOutputKind::Null;
    std::filesystem::path file; // Wave only

    // Throws std::invalid_argument naming the text when it is none of the above.
    static AudioOutputChoice Parse(const std::string& text);
};

const char* AudioOutputKindName(AudioOutputKind kind);

} // namespace pelto
