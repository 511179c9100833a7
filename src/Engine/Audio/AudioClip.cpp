/*
 * Builds clips from ready samples, from a function that makes them later or from a WAVE file, and
 * writes them as 16-bit WAVE. The factories run Check before a clip exists, so the constructor
 * never divides by zero channels. All access to the sample data goes through samples(), which runs
 * a deferred clip's maker at first use; frame count and length are known without it.
 */
#include "Engine/Audio/AudioClip.h"

#include "Engine/Audio/Backend/WavDecoder.h"
#include "Engine/Storage/Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pelto {

namespace {

// Appends the low `bytes` bytes of the value, lowest first, as RIFF stores numbers: 16 in 4 bytes
// becomes 10 00 00 00 in hex.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency),
      frames_(static_cast<int>(samples_.size() / static_cast<size_t>(channels))) {}

void AudioClip::Check(const std::string& name, int channels, int frequency) {
    if (name.empty()) {
        throw std::invalid_argument("an audio clip needs a name");
    }
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument(
            fmt::format("audio clip \"{}\": {} channels (1 or 2 expected)", name, channels));
    }
    if (frequency < 1 || frequency > 384000) {
        throw std::invalid_argument(
            fmt::format("audio clip \"{}\": frequency {} Hz out of range", name, frequency));
    }
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    Check(name, channels, frequency);
    // In stereo, 5 samples would leave half a frame at the end.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(
            fmt::format("audio clip \"{}\": {} samples is not a whole number of {}-channel frames", name,
                        samples.size(), channels));
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int frames, int channels,
                                                     int frequency,
                                                     std::function<std::vector<float>()> make) {
    Check(name, channels, frequency);
    if (frames < 0) {
        throw std::invalid_argument(fmt::format("audio clip \"{}\": {} frames", name, frames));
    }
    if (!make) {
        throw std::invalid_argument(fmt::format("audio clip \"{}\": nothing to make its samples", name));
    }
    // With no samples the constructor counts 0 frames; the promised count replaces that on the
    // next line.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), {}, channels, frequency));
    clip->frames_ = frames;
    clip->deferred_ = true;
    clip->make_ = std::move(make);
    return clip;
}

const std::vector<float>& AudioClip::samples() const {
    if (deferred_) {
        // An exception leaves once_ unset, so the next caller runs make_ again. For that reason
        // make_ is dropped and samples_ filled only after the size check has passed.
        std::call_once(once_, [this] {
            std::vector<float> made;
            try {
                made = make_();
            } catch (const std::exception& e) {
                throw std::runtime_error(
                    fmt::format("audio clip \"{}\": its samples could not be made: {}", name_, e.what()));
            }
            // 100 stereo frames need 200 samples; any other number would contradict the frames()
            // and length() already given out.
            const size_t expected = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
            if (made.size() != expected) {
                throw std::runtime_error(fmt::format("audio clip \"{}\": {} samples made, {} expected", name_,
                                                     made.size(), expected));
            }
            samples_ = std::move(made);
            make_ = nullptr;
            // Pairs with the acquire in made(): a thread that reads true there also sees the
            // finished samples_.
            made_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

bool AudioClip::made() const {
    return !deferred_ || made_.load(std::memory_order_acquire);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    DecodedWav wav = DecodeWavFile(path);
    std::string name = path.stem().string();
    if (name.empty()) {
        name = path.filename().string();
    }
    return Create(std::move(name), std::move(wav.samples), wav.channels, wav.frequency);
}

void AudioClip::SaveWav(const std::filesystem::path& path) const {
    const std::vector<float>& samples = this->samples();
    // Two bytes per sample. The header takes 44 bytes, and the RIFF size leaves out its first 8,
    // hence 36 + dataBytes: one second of mono at 48000 Hz has 96000 data bytes and a RIFF size of
    // 96036.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // integer PCM
    PutLE(out, static_cast<uint32_t>(channels_), 2);
    PutLE(out, static_cast<uint32_t>(frequency_), 4);
    PutLE(out, static_cast<uint32_t>(frequency_ * channels_ * 2), 4);
    PutLE(out, static_cast<uint32_t>(channels_ * 2), 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (float s : samples) {
        // Without the clamp a sample of 1.5 would scale to about 49150, past the int16_t limit of
        // 32767. The scale is symmetric, so -1 is written as -32767.
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        const auto v = static_cast<int16_t>(std::lround(clamped * 32767.0f));
        PutLE(out, static_cast<uint16_t>(v), 2);
    }
    try {
        Files::WriteAllTextAtomic(path, out);
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("cannot write sound file {}: {}", path.string(), e.what()));
    }
}

} // namespace pelto
