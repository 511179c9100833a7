/*
 * Checks the pixels of a texture: their order, the trip through PNG, refused input, and the
 * version number that moves with each change. Pixel (0, 0) is at the bottom left, whereas image
 * files start at the top row, so decoding and encoding both have to flip the rows. A painted
 * texture gets its pixels from a function that runs at the first read, and the tests count its
 * calls to show when it runs and when it does not.
 */
#include "Engine/Render/Texture2D.h"

#include "Engine/Render/Backend/ImageCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Gives neighbouring pixels different colours, so a flipped or shifted row shows up. Rows are
// filled from the bottom, as SetPixels32 expects.
std::shared_ptr<Texture2D> MakeGradient(int width, int height) {
    auto tex = std::make_shared<Texture2D>(width, height);
    std::vector<Color32> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sizes must stay small enough for a byte: at 5x3 red reaches 160 and green 120, but x
            // = 7 would give 280 and wrap.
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
    // Row 2 is the top one of three, and at 5 pixels a row it starts at index 10.
    const Color32 topLeft = original->GetPixels32()[2 * 5];
    EXPECT_EQ(Color32(file.rgba[0], file.rgba[1], file.rgba[2], file.rgba[3]), topLeft);
}

TEST(Texture2DTest, DecodingSomethingElseFailsWithTheReason) {
    // This begins as a real PNG and then stops short, so it passes for a PNG at first and fails
    // later than the garbage does.
    const std::vector<uint8_t> truncated(HandMadePng.begin(), HandMadePng.begin() + 40);
    const std::vector<uint8_t> garbage = {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const auto& bytes : {std::vector<uint8_t>{}, garbage, truncated}) {
        try {
            Texture2D::LoadImage(bytes);
            // Reached only if decoding did not throw. An exception of a type not caught here
            // leaves the test and fails it.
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
    // PNG stores the width in bytes 16 to 19, highest first. The last one is still 2, so the
    // header now claims 1,048,578 pixels across.
    huge[17] = 0x10;
    // A failed allocation would throw std::bad_alloc, which is not a std::runtime_error and so
    // would not pass.
    EXPECT_THROW(Texture2D::DecodePNG(huge), std::runtime_error);
}

TEST(Texture2DTest, BadSizesAndCoordinatesAreRefused) {
    EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture2D(4, -1), std::invalid_argument);
    Texture2D tex(4, 2);
    tex.name = "t";
    // Each pair is one step outside a 4x2 texture on one side; the largest valid coordinates are 3
    // and 1.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) {
        EXPECT_THROW(tex.GetPixel(x, y), std::out_of_range) << x << "," << y;
        EXPECT_THROW(tex.SetPixel(x, y, Color::Red()), std::out_of_range) << x << "," << y;
    }
    // The texture holds 4 * 2 = 8 pixels, so 7 is one too few and 9 one too many.
    EXPECT_THROW(tex.SetPixels32(std::vector<Color32>(7)), std::invalid_argument);
    EXPECT_THROW(tex.SetPixels(std::vector<Color>(9)), std::invalid_argument);
}

TEST(Texture2DTest, SetPixelWritesThePixelAtXAndY) {
    Texture2D tex(3, 2);
    tex.SetPixel(2, 1, Color(1, 0.5f, 0, 1));
    // The index is y * width + x = 5. Half of 255 is 127.5, stored as 128, so reading back gives
    // 128/255 and not exactly 0.5.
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
        // Four is the right count for 2x2, so only the destruction can cause the error. The
        // message is checked because std::invalid_argument is a std::logic_error too.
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
    // Reading and encoding change nothing, so they must not make a holder of the old version
    // number think the pixels are new.
    EXPECT_EQ(tex.version(), afterAll);
}

// A 3x2 picture painted on demand, counting how often it was painted.
std::shared_ptr<Texture2D> Counted(std::shared_ptr<int> calls) {
    // The painter holds the counter by shared pointer, so the counter lives as long as the texture
    // may still call it.
    return Texture2D::Painted(3, 2, "later", [calls] {
        ++*calls;
        std::vector<Color> pixels(6, Color::Blue());
        pixels[5] = Color::Red(); // top right
        return pixels;
    });
}

TEST(Texture2DTest, APaintedTextureIsPaintedOnceAtTheFirstPixelReadWhicheverItIs) {
    using Read = std::function<void(const Texture2D&)>;
    const std::vector<std::pair<const char*, Read>> reads = {
        {"GetPixel", [](const Texture2D& t) { EXPECT_EQ(t.GetPixel(2, 1), Color::Red()); }},
        {"GetPixels32", [](const Texture2D& t) { EXPECT_EQ(t.GetPixels32()[0], Color32(0, 0, 255, 255)); }},
        {"GetPixels", [](const Texture2D& t) { EXPECT_EQ(t.GetPixels()[5], Color::Red()); }},
        {"EncodeToPNG",
         [](const Texture2D& t) {
             EXPECT_EQ(Texture2D::DecodePNG(t.EncodeToPNG())->GetPixel(2, 1), Color::Red());
         }},
    };
    // Each kind of read gets a fresh texture and counter, since after one read the pixels are
    // already there.
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        auto calls = std::make_shared<int>(0);
        const auto tex = Counted(calls);
        EXPECT_EQ(tex->name, "later");
        EXPECT_EQ(tex->width(), 3);
        EXPECT_EQ(tex->height(), 2);
        EXPECT_FALSE(tex->painted());
        EXPECT_EQ(*calls, 0) << "its size is known without painting";
        const uint64_t version = tex->version();
        EXPECT_GT(version, Texture2D(1, 1).version()) << "it counts as filled, for a renderer's upload";
        read(*tex);
        read(*tex);
        EXPECT_EQ(*calls, 1);
        EXPECT_TRUE(tex->painted());
        EXPECT_EQ(tex->version(), version) << "painting is no change";
    }
}

TEST(Texture2DTest, WritingIntoAPaintedTextureKeepsThePaintOrReplacesIt) {
    auto calls = std::make_shared<int>(0);
    const auto one = Counted(calls);
    one->SetPixel(0, 0, Color::Green());
    // The other five pixels are still needed, so the painter has to run before the single pixel is
    // written.
    EXPECT_EQ(*calls, 1) << "one pixel written over the painted rest";
    EXPECT_EQ(one->GetPixel(0, 0), Color::Green());
    EXPECT_EQ(one->GetPixel(2, 1), Color::Red());

    const auto all = Counted(calls);
    all->SetPixels32(std::vector<Color32>(6, Color32(1, 2, 3, 4)));
    // Both textures share the counter, so a count still at 1 means the second one's painter never
    // ran.
    EXPECT_EQ(*calls, 1) << "every pixel replaced: nothing to paint";
    EXPECT_TRUE(all->painted());
    EXPECT_EQ(all->GetPixels32()[5], Color32(1, 2, 3, 4));
    EXPECT_THROW(Counted(calls)->SetPixels(std::vector<Color>(5)), std::invalid_argument);

    const auto gone = Counted(calls);
    gone->Destroy();
    EXPECT_THROW(gone->GetPixel(0, 0), std::logic_error);
    EXPECT_EQ(*calls, 1) << "a destroyed texture is never painted";
}

TEST(Texture2DTest, APainterThatFailsFailsTheReadNamingTheTextureAndIsAskedAgainNextTime) {
    auto calls = std::make_shared<int>(0);
    const auto tex = Texture2D::Painted(2, 2, "flaky", [calls] {
        ++*calls;
        if (*calls == 1) {
            // The first call returns 3 pixels where 2x2 needs 4, the second throws, and the third
            // succeeds.
            return std::vector<Color>(3);
        }
        if (*calls == 2) {
            throw std::runtime_error("out of paint");
        }
        return std::vector<Color>(4, Color::White());
    });
    // The reasons are in the order of the painter's calls. A failed read leaves the texture
    // unpainted and keeps the painter, which is why the read after the loop can succeed.
    for (const char* why : {"3 pixels painted for 2x2", "out of paint"}) {
        try {
            (void)tex->GetPixels32();
            ADD_FAILURE() << "no error for: " << why;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("'flaky'"));
            EXPECT_THAT(e.what(), HasSubstr(why));
        }
        EXPECT_FALSE(tex->painted());
    }
    EXPECT_EQ(tex->GetPixel(1, 1), Color::White());
    // A missing painter or an empty size is refused on creation, not at the first read.
    EXPECT_THROW(Texture2D::Painted(2, 2, "none", nullptr), std::invalid_argument);
    EXPECT_THROW(Texture2D::Painted(0, 2, "empty", [] { return std::vector<Color>(); }),
                 std::invalid_argument);
}

} // namespace
} // namespace pelto
