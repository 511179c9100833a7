#pragma once

#include <filesystem>
#include <vector>

namespace pelto {

struct DecodedWav {
    std::vector<float> samples; // interleaved, -1..1
    int channels = 0;
    int frequency = 0;
};

// Reads a WAVE file through SDL's loader. Throws std::runtime_error naming the file and SDL's reason.
DecodedWav DecodeWavFile(const std::filesystem::path& path);

} // namespace pelto
