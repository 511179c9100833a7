/*
 * Checks the color helpers: the conversion to a hex code, the setters and adders for single
 * channels, the sum of two colors and a substring helper. The helpers return new values, so one
 * constant color serves as the input for a whole test. Results outside 0 to 1 are clamped, while a
 * NaN channel or a slice that does not fit the text throws.
 */
#include "Lib/Extensions/ColorExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

TEST(ColorExtensionsTest, ColorCodeIsSixUpperCaseDigitsWithoutAlpha) {
    struct Case {
        Color color;
        std::string code;
    };
    const Case cases[] = {
        {Color(1, 0, 0, 0.3f), "#FF0000"},     {Color(1, 0, 0, 0), "#FF0000"}, {Color::Black(), "#000000"},
        {Color::White(), "#FFFFFF"},           {Color(0.5f, 0, 0), "#800000"}, // 127.5 rounds to the even 128
        {Color(0, 2.5f / 255, 0), "#000200"},                                  // 2.5 rounds to the even 2
        {Color(0, 0, 10.0f / 255), "#00000A"}, // digits are upper case, zero padded
        {Color(2, -1, 0.25f), "#FF0040"},      // clamped; 63.75 rounds to 64
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorExtensions::ToColorCode(c.color), c.code) << c.color;
    }
}

TEST(ColorExtensionsTest, ColorCodeOfNanIsRefused) {
    EXPECT_THROW(ColorExtensions::ToColorCode(Color(std::nanf(""), 0, 0)), std::invalid_argument);
}

TEST(ColorExtensionsTest, WrittenChannelsAreClamped) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    // 0.8 - 2 = -1.2 is clamped to 0. The sum is clamped and not the amount added, so amounts
    // beyond 1 are allowed.
    EXPECT_EQ(ColorExtensions::AddA(c, -2).a, 0);
    EXPECT_EQ(ColorExtensions::AddR(c, 0.1f), Color(0.3f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(ColorExtensions::AddG(c, 5), Color(0.2f, 1, 0.6f, 0.8f));
    EXPECT_EQ(ColorExtensions::AddB(c, -0.1f), Color(0.2f, 0.4f, 0.5f, 0.8f));
    EXPECT_EQ(ColorExtensions::SetR(c, 1.5f), Color(1, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(ColorExtensions::SetG(c, -1), Color(0.2f, 0, 0.6f, 0.8f));
    EXPECT_EQ(ColorExtensions::SetB(c, 0.5f), Color(0.2f, 0.4f, 0.5f, 0.8f));
    EXPECT_EQ(ColorExtensions::SetA(c, 3), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(ColorExtensions::Add(Color::White(), Color::White()), Color::White());
    // Alpha is added like the other channels, 0.5 + 0.25 = 0.75, and blue falls to 1 - 2 = -1,
    // which becomes 0.
    EXPECT_EQ(ColorExtensions::Add(Color(0.25f, 0, 1, 0.5f), Color(0.5f, 0, -2, 0.25f)),
              Color(0.75f, 0, 0, 0.75f));
}

TEST(ColorExtensionsTest, InvisibleWhiteIsTransparentWhite) {
    EXPECT_EQ(ColorExtensions::invisibleWhite, Color(1, 1, 1, 0));
}

TEST(ColorExtensionsTest, SliceKeepsLengthMinusOneCharactersFromTheStart) {
    // `num` is the start and the count is the length less one, whatever the start: 6 characters
    // from index 1 here, 2 from index 0 in the next line.
    EXPECT_EQ(ColorExtensions::Slice("1ABCDEF", 1), "ABCDEF");
    EXPECT_EQ(ColorExtensions::Slice("abc", 0), "ab");
    EXPECT_EQ(ColorExtensions::Slice("a", 1), "");
    // The empty text would need -1 characters, "abc" from 2 needs two where one is left, and -1 is
    // no valid start.
    for (const auto& [text, num] : {std::pair<std::string, int>{"", 0}, {"abc", 2}, {"abc", -1}}) {
        EXPECT_THROW(ColorExtensions::Slice(text, num), std::out_of_range)
            << '"' << text << "\" from " << num;
    }
}

} // namespace
} // namespace pelto
