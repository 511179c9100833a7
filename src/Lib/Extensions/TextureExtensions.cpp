#include "Lib/Extensions/TextureExtensions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pelto {

namespace {

constexpr int PlaceholderSize = 8;

// The placeholder picture, rows from the top: R red, W white.
constexpr std::array<const char*, PlaceholderSize> PlaceholderRows = {
    "WWRRRRWW", //
    "WRRWWRRW", //
    "WRRWWRRW", //
    "WWWWRRWW", //
    "WWWRRWWW", //
    "WWWWWWWW", //
    "WWWRRWWW", //
    "WWWRRWWW", //
};

// The placeholder has no alpha channel, so a texture matches it on colour alone.
std::vector<Color32> OpaquePixels(const Texture2D& tex) {
    std::vector<Color32> pixels = tex.GetPixels32();
    for (Color32& p : pixels) {
        p.a = 255;
    }
    return pixels;
}

const std::vector<uint8_t>& PlaceholderPng() {
    static const std::vector<uint8_t> png = [] {
        Texture2D picture(PlaceholderSize, PlaceholderSize);
        std::vector<Color32> pixels;
        // Texture rows run from the bottom up.
        for (int y = 0; y < PlaceholderSize; ++y) {
            const char* row = PlaceholderRows[PlaceholderSize - 1 - y];
            for (int x = 0; x < PlaceholderSize; ++x) {
                pixels.push_back(row[x] == 'R' ? Color32{255, 0, 0, 255} : Color32{255, 255, 255, 255});
            }
        }
        picture.SetPixels32(pixels);
        return picture.EncodeToPNG();
    }();
    return png;
}

} // namespace

bool TextureExtensions::isBogus(const std::shared_ptr<const Texture2D>& tex) {
    if (!tex || tex->destroyed()) {
        return true;
    }
    if (tex->width() != PlaceholderSize || tex->height() != PlaceholderSize) {
        return false;
    }
    // We have no copy of the engine's own encoding of the placeholder, only the picture. Encoding the
    // texture and a placeholder built from the picture with the same encoder gives equal bytes exactly
    // when the pictures are equal, so the byte comparison still decides.
    Texture2D probe(PlaceholderSize, PlaceholderSize);
    probe.SetPixels32(OpaquePixels(*tex));
    return Equivalent(probe.EncodeToPNG(), PlaceholderPng());
}

bool TextureExtensions::Equivalent(std::span<const uint8_t> bytes1, std::span<const uint8_t> bytes2) {
    return bytes1.size() == bytes2.size() && std::equal(bytes1.begin(), bytes1.end(), bytes2.begin());
}

} // namespace pelto
