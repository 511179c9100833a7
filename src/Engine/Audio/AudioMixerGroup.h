#pragma once

#include <string>

namespace pelto {

// A named routing target of the mixer: every source sent to it is scaled by its volume (0..1).
class AudioMixerGroup {
public:
    AudioMixerGroup() = default;
    explicit AudioMixerGroup(std::string groupName, float groupVolume = 1.0f)
        : name(std::move(groupName)), volume(groupVolume) {}

    std::string name;
    float volume = 1.0f;
};

} // namespace pelto
