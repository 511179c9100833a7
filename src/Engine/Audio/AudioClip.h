#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

// PCM sound data: float samples in -1..1, channels interleaved. Immutable once made, so one clip can
// be shared by any number of sources.
class AudioClip {
public:
    // Throws std::invalid_argument for an empty name, a channel count other than 1 or 2, a frequency
    // outside 1..384000 or a sample count that is not a whole number of frames.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // Reads a RIFF WAVE file (8/16/32-bit integer or 32-bit float PCM, mono or stereo); the clip is
    // named after the file's stem. Throws std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }
    // Sample frames (one sample per channel each).
    int frames() const { return static_cast<int>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }

    // Writes the clip as a 16-bit PCM RIFF WAVE file (atomically). Throws std::runtime_error on failure.
    void SaveWav(const std::filesystem::path& path) const;

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
};

} // namespace pelto
