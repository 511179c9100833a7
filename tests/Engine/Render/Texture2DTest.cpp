#include "Engine/Render/Texture2D.h"

#include "Engine/Render/Backend/ImageCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

using ::testing::HasSubstr;

// A 2x2 PNG written by hand, rows from the top: red, green / blue, white at alpha 128.
const std::vector<uint8_t> HandMadePng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x9c, 0x51, 0x17, 0x92,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::shared_ptr<Texture2D> MakeGradient(int width, int height) {
    auto tex = std::make_shared<Texture2D>(width, height);
    std::vector<Color32> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.emplace_back(uint8_t(x * 40), uint8_t(y * 60), uint8_t(x + y), uint8_t(255 - x * 10 - y));
        }
    }
    tex->SetPixels32(pixels);
    return tex;
}

TEST(Texture2DTest, DecodedPixelZeroZeroIsTheBottomLeftOfThePicture) {
    const auto tex = Texture2D::DecodePNG(HandMadePng);
    ASSERT_EQ(tex->width(), 2);
    ASSERT_EQ(tex->height(), 2);
    EXPECT_EQ(Color32(tex->GetPixel(0, 0)), Color32(0, 0, 255, 255));
    EXPECT_EQ(Color32(tex->GetPixel(1, 0)), Color32(255, 255, 255, 128));
    EXPECT_EQ(Color32(tex->GetPixel(0, 1)), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32(tex->GetPixel(1, 1)), Color32(0, 255, 0, 255));
    EXPECT_EQ(tex->GetPixels32()[0], Color32(0, 0, 255, 255)) << "GetPixels32 starts at the bottom row";
}

TEST(Texture2DTest, EncodingToPngAndBackKeepsEveryPixelInPlace) {
    const auto original = MakeGradient(5, 3);
    const std::vector<uint8_t> png = original->EncodeToPNG();
    const auto decoded = Texture2D::DecodePNG(png);
    ASSERT_EQ(decoded->width(), 5);
    ASSERT_EQ(decoded->height(), 3);
    EXPECT_EQ(decoded->GetPixels32(), original->GetPixels32());

    // In the file the top row comes first.
    const ImageCodec::Image file = ImageCodec::Decode(png);
    const Color32 topLeft = original->GetPixels32()[2 * 5];
    EXPECT_EQ(Color32(file.rgba[0], file.rgba[1], file.rgba[2], file.rgba[3]), topLeft);
}

TEST(Texture2DTest, DecodingSomethingElseFailsWithTheReason) {
    const std::vector<uint8_t> truncated(HandMadePng.begin(), HandMadePng.begin() + 40);
    const std::vector<uint8_t> garbage = {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const auto& bytes : {std::vector<uint8_t>{}, garbage, truncated}) {
        try {
            Texture2D::LoadImage(bytes);
            ADD_FAILURE() << "decoded " << bytes.size() << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("image decode: ")) << bytes.size();
        }
    }
    try {
        Texture2D::DecodePNG(garbage);
        ADD_FAILURE() << "garbage decoded as PNG";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("not a PNG"));
    }
}

TEST(Texture2DTest, DecodingRefusesAHugeSizeBeforeAllocating) {
    std::vector<uint8_t> huge = HandMadePng;
    // Width 0x00100000 in the header (the decoder does not check the header's checksum).
    huge[16] = 0x00;
    huge[17] = 0x10;
    EXPECT_THROW(Texture2D::DecodePNG(huge), std::runtime_error);
}

TEST(Texture2DTest, BadSizesAndCoordinatesAreRefused) {
    EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture2D(4, -1), std::invalid_argument);
    Texture2D tex(4, 2);
    tex.name = "t";
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) {
        EXPECT_THROW(tex.GetPixel(x, y), std::out_of_range) << x << "," << y;
        EXPECT_THROW(tex.SetPixel(x, y, Color::Red()), std::out_of_range) << x << "," << y;
    }
    EXPECT_THROW(tex.SetPixels32(std::vector<Color32>(7)), std::invalid_argument);
    EXPECT_THROW(tex.SetPixels(std::vector<Color>(9)), std::invalid_argument);
}

TEST(Texture2DTest, SetPixelWritesThePixelAtXAndY) {
    Texture2D tex(3, 2);
    tex.SetPixel(2, 1, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(tex.GetPixels32()[1 * 3 + 2], Color32(255, 128, 0, 255));
    EXPECT_EQ(tex.GetPixel(2, 1), Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(tex.GetPixel(0, 0), Color::Clear());
}

TEST(Texture2DTest, ADestroyedTextureRefusesItsPixels) {
    Texture2D tex(2, 2);
    tex.name = "gone";
    const uint64_t version = tex.version();
    tex.Destroy();
    EXPECT_TRUE(tex.destroyed());
    EXPECT_GT(tex.version(), version);
    EXPECT_THROW(tex.GetPixel(0, 0), std::logic_error);
    EXPECT_THROW(tex.GetPixels32(), std::logic_error);
    EXPECT_THROW(tex.EncodeToPNG(), std::logic_error);
    try {
        tex.SetPixels32(std::vector<Color32>(4));
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("'gone' has been destroyed"));
    }
}

TEST(Texture2DTest, PixelChangesMoveTheVersion) {
    Texture2D tex(2, 2);
    const uint64_t start = tex.version();
    tex.SetPixel(0, 0, Color::Red());
    EXPECT_GT(tex.version(), start);
    const uint64_t afterPixel = tex.version();
    tex.SetPixels32(std::vector<Color32>(4));
    EXPECT_GT(tex.version(), afterPixel);
    const uint64_t afterAll = tex.version();
    (void)tex.GetPixels32();
    (void)tex.EncodeToPNG();
    EXPECT_EQ(tex.version(), afterAll);
}

} // namespace
} // namespace pelto
