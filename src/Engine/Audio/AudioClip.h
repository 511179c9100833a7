#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelto {

// PCM sound data: float samples in -1..1, channels interleaved. Immutable once made, so one clip can
// be shared by any number of sources. A deferred clip knows its name, layout and length at once but
// makes its samples on first use: a silent run only keeps time with a clip and never pays for them.
class AudioClip {
public:
    // Throws std::invalid_argument for an empty name, a channel count other than 1 or 2, a frequency
    // outside 1..384000 or a sample count that is not a whole number of frames.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // A clip of `frames` sample frames whose samples `make` returns when they are first asked for
    // (samples(), SaveWav), on whichever thread asks first; others asking meanwhile wait for it.
    // Throws std::invalid_argument as Create does, for a negative frame count or an empty `make`.
    // When `make` throws or returns other than frames * channels samples, that call throws
    // (std::runtime_error naming the clip) and the next one tries again.
    static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int frames, int channels,
                                                     int frequency, std::function<std::vector<float>()> make);
    // Reads a RIFF WAVE file (8/16/32-bit integer or 32-bit float PCM, mono or stereo); the clip is
    // named after the file's stem. Throws std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const;
    // Whether the samples exist yet (always, unless the clip is deferred and nobody asked).
    bool made() const;
    // Sample frames (one sample per channel each).
    int frames() const { return frames_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }

    // Writes the clip as a 16-bit PCM RIFF WAVE file (atomically). Throws std::runtime_error on failure.
    void SaveWav(const std::filesystem::path& path) const;

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    static void Check(const std::string& name, int channels, int frequency);

    std::string name_;
    mutable std::vector<float> samples_;
    int channels_;
    int frequency_;
    int frames_;
    // Deferred clips only: `make_` runs under `once_` and is dropped once it has.
    bool deferred_ = false;
    mutable std::once_flag once_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::atomic<bool> made_ = false;
};

} // namespace pelto
