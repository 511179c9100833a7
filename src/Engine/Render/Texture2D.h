#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Color32.h"
#include "Engine/Render/TextureFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelto {

// An RGBA8 picture held in memory (hold it in a std::shared_ptr). Pixel (0, 0) is the bottom-left
// corner and GetPixels32 lists rows from the bottom up; PNG files list rows from the top, and the
// codec turns them over. `version` moves on every change, so a renderer re-uploads only when needed.
// Once destroyed, reading or writing pixels throws std::logic_error. A painted texture makes its
// pixels when they are first read or written (a headless run that never draws never pays for them).
class Texture2D {
public:
    // Every pixel starts as transparent black. Throws std::invalid_argument for a size outside
    // [1, MaxDimension].
    Texture2D(int width, int height);

    static constexpr int MaxDimension = 16384;

    // A texture whose pixels `paint` returns (width * height of them, rows from the bottom) on the
    // first read or write of any pixel; its version is already that of a filled texture. Throws as
    // the constructor does, and std::invalid_argument for an empty `paint`. A `paint` that throws or
    // returns another count fails that access (std::runtime_error naming the texture) and is asked
    // again at the next.
    static std::shared_ptr<Texture2D> Painted(int width, int height, std::string name,
                                              std::function<std::vector<Color>()> paint);
    // Whether the pixels exist yet (always, unless made by Painted and never touched).
    bool painted() const { return !paint_; }

    std::string name;
    // What the picture was made as: its format, whether it carries mip levels, and whether its
    // colours are linear (not colour-corrected).
    TextureFormat format = TextureFormat::RGBA32;
    bool mipChain = true;
    bool linear = false;

    int width() const { return width_; }
    int height() const { return height_; }
    bool destroyed() const { return destroyed_; }
    uint64_t version() const { return version_; }

    // Throw std::out_of_range outside the picture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // Rows from the bottom; the setters throw std::invalid_argument unless given width * height pixels.
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> pixels);
    std::vector<Color> GetPixels() const;
    void SetPixels(std::span<const Color> pixels);

    std::vector<uint8_t> EncodeToPNG() const;

    // A new texture from PNG, JPEG (or BMP, GIF, TGA) bytes. Throws std::runtime_error saying why
    // for anything else.
    static std::shared_ptr<Texture2D> LoadImage(std::span<const uint8_t> bytes);
    // The same, but only PNG is accepted.
    static std::shared_ptr<Texture2D> DecodePNG(std::span<const uint8_t> bytes);

    // Frees the pixels; the texture then counts as gone.
    void Destroy();

private:
    void CheckAlive() const;
    // Runs a pending painter (main thread, like every other access).
    void EnsurePainted() const;
    size_t IndexOf(int x, int y) const;
    void CheckCount(size_t count) const;

    int width_;
    int height_;
    mutable std::vector<Color32> pixels_;
    mutable std::function<std::vector<Color>()> paint_;
    bool destroyed_ = false;
    uint64_t version_ = 0;
};

} // namespace pelto
