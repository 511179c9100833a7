/*
 * Checks the parsing of HTML colour strings into Color from three sides: hex forms, colour names,
 * and text that must be refused. Each test walks a table, parses every entry with
 * TryParseHtmlString and streams the entry into the assertion, so a failure names the string at
 * fault. Accepted colours are converted to Color32 before they are compared, which lets the tables
 * hold plain byte values. Refused text must also overwrite the output, so a caller can't go on
 * with an old colour by mistake.
 */
#include "Engine/Math/ColorUtility.h"

#include "Engine/Math/Color32.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

TEST(ColorUtilityTest, HexFormsParseToTheirBytes) {
    struct Case {
        std::string text;
        Color32 color;
    };
    // In the short forms each digit is doubled: #F80 reads as FF 88 00, so its green is 0x88 =
    // 136. Without alpha digits the alpha is 255; #F808 gives 0x88 = 136 there.
    const Case cases[] = {
        {"#FF8000", {255, 128, 0, 255}},
        {"#ff8000", {255, 128, 0, 255}},
        {"#Ff8000", {255, 128, 0, 255}},
        {"#12345678", {0x12, 0x34, 0x56, 0x78}},
        {"#F80", {255, 136, 0, 255}},
        {"#F808", {255, 136, 0, 136}},
        {"#000", {0, 0, 0, 255}},
        {"#00000000", {0, 0, 0, 0}},
        {"#aBcDeF", {0xAB, 0xCD, 0xEF, 255}},
    };
    for (const Case& c : cases) {
        Color color;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, color)) << c.text;
        EXPECT_EQ(Color32(color), c.color) << c.text;
    }
}

TEST(ColorUtilityTest, NamesParseInAnyCase) {
    struct Case {
        std::string name;
        Color32 color;
    };
    // Two pairs share a value: cyan with aqua, and magenta with fuchsia. Green is the half-bright
    // 128, while lime is the full 255.
    const Case cases[] = {
        {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
        {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
        {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
        {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
        {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
        {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
        {"magenta", {255, 0, 255, 255}}, {"RED", {255, 0, 0, 255}},           {"DarkBlue", {0, 0, 160, 255}},
    };
    for (const Case& c : cases) {
        Color color;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.name, color)) << c.name;
        EXPECT_EQ(Color32(color), c.color) << c.name;
    }
}

TEST(ColorUtilityTest, AnythingElseFailsAndGivesClearBlack) {
    // The hex entries have digit counts other than 3, 4, 6 and 8, or a character that is no hex
    // digit. Spaces are not trimmed, and a name after # is not looked up.
    const std::string texts[] = {
        "",        "#",      "#1",       "#12",  "#12345", "#1234567", "#123456789", "#GG0000",
        "#12 456", "FF0000", "# FF0000", " red", "red ",   "reddish",  "#red",       "0xFF0000",
    };
    for (const std::string& text : texts) {
        // Starts as white so that the check for clear black proves the failed call wrote to it.
        Color color = Color::White();
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, color)) << '"' << text << '"';
        EXPECT_EQ(color, Color(0, 0, 0, 0)) << '"' << text << '"';
    }
}

} // namespace
} // namespace pelto
