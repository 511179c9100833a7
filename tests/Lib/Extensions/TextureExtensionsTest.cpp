#include "Lib/Extensions/TextureExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

// The engine's stand-in for an image that failed to load: a red question mark on white, rows from
// the top.
const char* const QuestionMark[8] = {
    "WWRRRRWW", "WRRWWRRW", "WRRWWRRW", "WWWWRRWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWRRWWW",
};

// The same picture as an RGB file with no alpha, as a failed download hands it over.
const std::vector<uint8_t> QuestionMarkRgbPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b, 0x6d, 0x29,
    0xdc, 0x00, 0x00, 0x00, 0x25, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0x0f, 0x01, 0x0c,
    0x0c, 0x08, 0x04, 0x11, 0x40, 0x88, 0x22, 0xab, 0x20, 0x24, 0x01, 0x07, 0xe8, 0x46, 0x61, 0x88,
    0x62, 0xe8, 0x40, 0xd6, 0x4c, 0x84, 0x0e, 0x54, 0x09, 0x00, 0xc8, 0x05, 0x97, 0x69, 0x41, 0x75,
    0x7a, 0x29, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::shared_ptr<Texture2D> MakeQuestionMark(uint8_t alpha = 255) {
    auto tex = std::make_shared<Texture2D>(8, 8);
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 8; ++x) {
            const bool red = QuestionMark[row][x] == 'R';
            tex->SetPixel(x, 7 - row, Color32(255, red ? 0 : 255, red ? 0 : 255, alpha));
        }
    }
    return tex;
}

TEST(TextureExtensionsTest, ThePlaceholderPictureIsBogus) {
    EXPECT_TRUE(TextureExtensions::isBogus(MakeQuestionMark()));
    EXPECT_TRUE(TextureExtensions::isBogus(MakeQuestionMark(0))) << "the placeholder has no alpha to compare";
    EXPECT_TRUE(TextureExtensions::isBogus(Texture2D::LoadImage(QuestionMarkRgbPng)));
}

TEST(TextureExtensionsTest, APictureOnePixelAwayFromThePlaceholderIsNotBogus) {
    struct Change {
        int x, y;
        Color32 colour;
    } changes[] = {
        {0, 0, {255, 0, 0, 255}},     // bottom-left white turned red
        {7, 7, {255, 0, 0, 255}},     // top-right white turned red
        {2, 7, {255, 255, 255, 255}}, // top-row red turned white
        {3, 0, {254, 0, 0, 255}},     // the dot, off by one
        {4, 4, {255, 0, 1, 255}},     // a red pixel with a trace of blue
    };
    for (const Change& c : changes) {
        auto tex = MakeQuestionMark();
        tex->SetPixel(c.x, c.y, c.colour);
        EXPECT_FALSE(TextureExtensions::isBogus(tex)) << c.x << "," << c.y;
    }
    // Upside down is a different picture.
    auto flipped = std::make_shared<Texture2D>(8, 8);
    const auto pixels = MakeQuestionMark()->GetPixels32();
    std::vector<Color32> rows;
    for (int y = 7; y >= 0; --y) {
        rows.insert(rows.end(), pixels.begin() + y * 8, pixels.begin() + y * 8 + 8);
    }
    flipped->SetPixels32(rows);
    EXPECT_FALSE(TextureExtensions::isBogus(flipped));
}

TEST(TextureExtensionsTest, OtherSizesAreNotBogus) {
    EXPECT_FALSE(TextureExtensions::isBogus(std::make_shared<Texture2D>(8, 9)));
    EXPECT_FALSE(TextureExtensions::isBogus(std::make_shared<Texture2D>(1, 1)));
}

TEST(TextureExtensionsTest, AMissingOrDestroyedTextureIsBogus) {
    EXPECT_TRUE(TextureExtensions::isBogus(nullptr));
    auto tex = std::make_shared<Texture2D>(16, 16);
    EXPECT_FALSE(TextureExtensions::isBogus(tex));
    tex->Destroy();
    EXPECT_TRUE(TextureExtensions::isBogus(tex));
}

TEST(TextureExtensionsTest, EquivalentNeedsTheSameBytesInOrder) {
    using Bytes = std::vector<uint8_t>;
    EXPECT_TRUE(TextureExtensions::Equivalent(Bytes{}, Bytes{}));
    EXPECT_TRUE(TextureExtensions::Equivalent(Bytes{1, 2, 3}, Bytes{1, 2, 3}));
    EXPECT_FALSE(TextureExtensions::Equivalent(Bytes{1, 2, 3}, Bytes{1, 2}));
    EXPECT_FALSE(TextureExtensions::Equivalent(Bytes{1, 2}, Bytes{1, 2, 3}));
    EXPECT_FALSE(TextureExtensions::Equivalent(Bytes{1, 2, 3}, Bytes{3, 2, 1}));
    EXPECT_FALSE(TextureExtensions::Equivalent(Bytes{}, Bytes{0}));
}

} // namespace
} // namespace pelto
