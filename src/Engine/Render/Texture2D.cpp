/*
 * Holds a picture's pixels on the CPU, bottom row first, and converts them to and from image
 * files, which run top row first. A painted texture keeps a function in place of its pixels; the
 * first read or single-pixel write runs it, while replacing the whole picture discards it unrun.
 * Each write through the setters raises the version, which tells a holder of an older copy that it
 * is stale. After Destroy, pixel access and encoding throw.
 */
#include "Engine/Render/Texture2D.h"

#include "Engine/Render/Backend/ImageCodec.h"

#include <stdexcept>

namespace pelto {

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

Texture2D::Texture2D(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension) {
        throw std::invalid_argument("Texture2D: bad size " + SizeText(width, height));
    }
    // Starts out transparent black.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{0, 0, 0, 0});
}

std::shared_ptr<Texture2D> Texture2D::Painted(int width, int height, std::string name,
                                              std::function<std::vector<Color>()> paint) {
    if (!paint) {
        throw std::invalid_argument("Texture2D '" + name + "': nothing to paint it");
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->name = std::move(name);
    // The constructor has just filled the pixels; their memory is given back until the painter
    // runs.
    texture->pixels_.clear();
    texture->pixels_.shrink_to_fit();
    texture->paint_ = std::move(paint);
    texture->version_ = 1; // as though filled once
    return texture;
}

// Runs a pending painter once and stores its pixels; does nothing when there is none. The version
// stays as it is, because Painted already counted this content.
void Texture2D::EnsurePainted() const {
    if (!paint_) {
        return;
    }
    std::vector<Color> painted;
    try {
        painted = paint_();
    } catch (const std::exception& e) {
        throw std::runtime_error("Texture2D '" + name + "': painting failed: " + e.what());
    }
    const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Checked before the pixels are touched, so a painter of the wrong size leaves the texture
    // still unpainted.
    if (painted.size() != expected) {
        throw std::runtime_error("Texture2D '" + name + "': " + std::to_string(painted.size()) +
                                 " pixels painted for " + SizeText(width_, height_) + ", expected " +
                                 std::to_string(expected));
    }
    pixels_.resize(expected);
    for (size_t i = 0; i < expected; ++i) {
        pixels_[i] = Color32(painted[i]);
    }
    // Dropped only after success: a painter that failed stays in place and is run again at the
    // next access.
    paint_ = nullptr;
}

void Texture2D::CheckAlive() const {
    if (destroyed_) {
        throw std::logic_error("Texture2D '" + name + "' has been destroyed");
    }
}

// Turns a pixel position into a place in the list, after making sure the list is filled. Rows
// follow each other from the bottom: in a texture 4 wide, (1, 2) is 2 * 4 + 1 = 9.
size_t Texture2D::IndexOf(int x, int y) const {
    CheckAlive();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("Texture2D '" + name + "': pixel (" + std::to_string(x) + ", " +
                                std::to_string(y) + ") is outside " + SizeText(width_, height_));
    }
    EnsurePainted();
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

// Makes ready for replacing the whole picture. A wrong count throws before anything changes, so a
// pending painter survives it.
void Texture2D::CheckCount(size_t count) const {
    CheckAlive();
    const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (count != expected) {
        throw std::invalid_argument("Texture2D '" + name + "': " + std::to_string(count) + " pixels for " +
                                    SizeText(width_, height_) + ", expected " + std::to_string(expected));
    }
    // Every pixel is about to be replaced: a pending painter has nothing left to do.
    paint_ = nullptr;
    // A texture still waiting for its painter has an empty list, and SetPixels writes by index.
    pixels_.resize(expected);
}

Color Texture2D::GetPixel(int x, int y) const {
    return pixels_[IndexOf(x, y)];
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // IndexOf runs a pending painter first, so the other pixels keep their painted colours.
    pixels_[IndexOf(x, y)] = Color32(color);
    ++version_;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    CheckAlive();
    EnsurePainted();
    return pixels_;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    CheckCount(pixels.size());
    pixels_.assign(pixels.begin(), pixels.end());
    ++version_;
}

std::vector<Color> Texture2D::GetPixels() const {
    CheckAlive();
    EnsurePainted();
    return std::vector<Color>(pixels_.begin(), pixels_.end());
}

void Texture2D::SetPixels(std::span<const Color> pixels) {
    CheckCount(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels_[i] = Color32(pixels[i]);
    }
    ++version_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    CheckAlive();
    EnsurePainted();
    // The file wants the top row first.
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    for (int y = 0; y < height_; ++y) {
        // Row 0, the bottom one, goes last: with a height of 3, y = 0 lands in file row 2 and y =
        // 2 in file row 0.
        uint8_t* row = rgba.data() + static_cast<size_t>(height_ - 1 - y) * rowBytes;
        for (int x = 0; x < width_; ++x) {
            const Color32 p = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + x];
            row[x * 4 + 0] = p.r;
            row[x * 4 + 1] = p.g;
            row[x * 4 + 2] = p.b;
            row[x * 4 + 3] = p.a;
        }
    }
    return ImageCodec::EncodePng(width_, height_, rgba);
}

// Takes whatever formats the codec decodes; DecodePNG is the stricter way in.
std::shared_ptr<Texture2D> Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    const ImageCodec::Image image = ImageCodec::Decode(bytes);
    auto texture = std::make_shared<Texture2D>(image.width, image.height);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // The same flip as in EncodeToPNG, so a picture encoded and loaded again stands the same
        // way up.
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * rowBytes;
        for (int x = 0; x < image.width; ++x) {
            texture->pixels_[static_cast<size_t>(y) * static_cast<size_t>(image.width) + x] =
                Color32{row[x * 4 + 0], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
        }
    }
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::DecodePNG(std::span<const uint8_t> bytes) {
    if (!ImageCodec::IsPng(bytes)) {
        throw std::runtime_error("Texture2D::DecodePNG: the data is not a PNG file");
    }
    return LoadImage(bytes);
}

// Frees the pixels and the painter with all it holds, though the object lives on while it is
// shared. A second call does nothing.
void Texture2D::Destroy() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    paint_ = nullptr;
    pixels_.clear();
    pixels_.shrink_to_fit();
    // Destroying counts as a change, so whoever compares versions notices it.
    ++version_;
}

} // namespace pelto
