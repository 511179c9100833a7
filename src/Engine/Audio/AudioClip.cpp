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

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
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
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(
            fmt::format("audio clip \"{}\": {} samples is not a whole number of {}-channel frames", name,
                        samples.size(), channels));
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, frequency));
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
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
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
    for (float s : samples_) {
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
