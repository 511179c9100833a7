#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pelto {

// Image file encoding and decoding, kept here so that nothing above sees the image library.
// Pixels are 8-bit RGBA, rows top first as in the files.
class ImageCodec {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    // Larger images are refused before decoding, so a hostile header cannot ask for gigabytes.
    static constexpr int MaxDimension = 16384;

    // Throws std::invalid_argument for a size that does not match the pixels.
    static std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);
    // PNG, JPEG and the other formats the decoder knows. Throws std::runtime_error with the reason.
    static Image Decode(std::span<const uint8_t> bytes);
    static bool IsPng(std::span<const uint8_t> bytes);
};

} // namespace pelto
