/*
 * Turns a WAVE file into interleaved float samples. SDL parses the file into a raw byte buffer,
 * then each sample is converted from one of five accepted layouts, in mono or stereo. Failures to
 * open, read or accept the file leave as exceptions, so a returned result has one or two channels
 * and a positive frequency.
 */
#include "Engine/Audio/Backend/WavDecoder.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

namespace pelto {

namespace {

// No alignment is assumed for p: wider samples are copied out with memcpy, then byte-swapped on
// big-endian hosts.
float Sample(const uint8_t* p, SDL_AudioFormat format) {
    switch (format) {
    case AUDIO_U8:
        // Silence is 128 in unsigned 8-bit data, so 0 becomes -1, 128 becomes 0 and 255 about
        // 0.992.
        return (static_cast<float>(*p) - 128.0f) / 128.0f;
    case AUDIO_S8:
        return static_cast<float>(static_cast<int8_t>(*p)) / 128.0f;
    case AUDIO_S16LSB: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(static_cast<int16_t>(SDL_SwapLE16(v))) / 32768.0f;
    }
    case AUDIO_S32LSB: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(static_cast<int32_t>(SDL_SwapLE32(v))) / 2147483648.0f;
    }
    case AUDIO_F32LSB: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = SDL_SwapLE32(v);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    default:
        return 0;
    }
}

} // namespace

DecodedWav DecodeWavFile(const std::filesystem::path& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) {
        throw std::runtime_error(fmt::format("cannot open sound file {}: {}", path.string(), SDL_GetError()));
    }
    SDL_AudioSpec layout;
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    // freesrc = 1: SDL closes the stream whatever happens.
    if (!SDL_LoadWAV_RW(rw, 1, &layout, &buffer, &length)) {
        throw std::runtime_error(fmt::format("cannot read sound file {}: {}", path.string(), SDL_GetError()));
    }
    DecodedWav out;
    const int bytes = SDL_AUDIO_BITSIZE(layout.format) / 8;
    const bool known = layout.format == AUDIO_U8 || layout.format == AUDIO_S8 ||
                       layout.format == AUDIO_S16LSB || layout.format == AUDIO_S32LSB ||
                       layout.format == AUDIO_F32LSB;
    // Passing this check leaves bytes and channels above zero, which the division by frameBytes
    // relies on.
    if (!known || (layout.channels != 1 && layout.channels != 2) || layout.freq <= 0) {
        SDL_FreeWAV(buffer);
        throw std::runtime_error(
            fmt::format("sound file {} has an unsupported format ({} channels, {} Hz, format {:#x})",
                        path.string(), layout.channels, layout.freq, layout.format));
    }
    const size_t frameBytes = static_cast<size_t>(bytes) * layout.channels;
    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo have 4-byte
    // frames, so 2 frames, or 4 samples, are kept.
    const size_t frames = length / frameBytes;
    out.samples.resize(frames * layout.channels);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = Sample(buffer + i * bytes, layout.format);
    }
    SDL_FreeWAV(buffer);
    out.channels = layout.channels;
    out.frequency = layout.freq;
    return out;
}

} // namespace pelto
