/*
 * Converts between 8-bit RGBA pixels in memory and image files through the stb libraries. Both
 * directions check sizes before stb touches the pixels, and report failure by throwing. Encoding
 * gathers stb's output in a vector through a callback; decoding reads the header first, then the
 * pixels, and copies them out of stb's memory.
 */
#include "Engine/Render/Backend/ImageCodec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// Called by stb with a piece of the encoded file; `context` is the vector EncodePng passed in, and
// appending keeps the pieces in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

} // namespace

std::vector<uint8_t> ImageCodec::EncodePng(int width, int height, std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension) {
        throw std::invalid_argument("PNG encode: bad image size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
    // Widened before multiplying. A 2x3 image needs 24 bytes; the largest allowed, 16384x16384,
    // needs 1073741824.
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != expected) {
        throw std::invalid_argument("PNG encode: " + std::to_string(rgba.size()) + " bytes for a " +
                                    std::to_string(width) + "x" + std::to_string(height) +
                                    " RGBA image, expected " + std::to_string(expected));
    }
    std::vector<uint8_t> out;
    if (stbi_write_png_to_func(&AppendBytes, &out, width, height, 4, rgba.data(), width * 4) == 0) {
        throw std::runtime_error("PNG encode failed");
    }
    return out;
}

ImageCodec::Image ImageCodec::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        throw std::runtime_error("image decode: no data");
    }
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        throw std::runtime_error("image decode: data too large");
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the header, so the size limit applies before memory for the pixels is allocated.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        throw std::runtime_error(std::string("image decode: ") + stbi_failure_reason());
    }
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension) {
        throw std::runtime_error("image decode: refusing a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " image");
    }
    // The last argument asks for four channels whatever the file holds. `channels` still receives
    // the file's own count, which is why the size below uses 4. The owner frees stb's memory even
    // if the copy throws.
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    if (!pixels) {
        throw std::runtime_error(std::string("image decode: ") + stbi_failure_reason());
    }
    Image image;
    image.width = width;
    image.height = height;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    image.rgba.assign(pixels.get(), pixels.get() + size);
    return image;
}

bool ImageCodec::IsPng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, so short input is never read past its end. Only the signature is
    // compared; the rest of the file may still fail to decode.
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

} // namespace pelto
