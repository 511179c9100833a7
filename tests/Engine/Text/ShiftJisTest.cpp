#include "Engine/Text/ShiftJis.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

TEST(ShiftJisTest, JapaneseAndAsciiTextRoundTrips) {
    const std::string texts[] = {
        "",
        "Stage 12 clear!",
        "\\ and ~ stay themselves", // the plain SHIFT_JIS table would turn them into yen and overline
        "こんにちは、世界。カタカナ漢字",
        "ｶﾀｶﾅ", // half-width katakana
        "①Ⅱ㈱", // vendor extensions of the Windows code page
        "ＡＢＣ１２３",
    };
    for (const std::string& text : texts) {
        EXPECT_TRUE(ShiftJis::RoundTrips(text)) << text;
    }
}

TEST(ShiftJisTest, CharactersTheCodePageLacksDoNotRoundTrip) {
    const std::string texts[] = {
        "😀",          // pictograph outside the basic plane
        "Nice ☺ run", // pictograph inside it
        "한국어",
        "café",
        "a\xFF"
        "b",            // not UTF-8
        "\xE3\x81",     // cut short
        "\xC0\xAF",     // overlong form of '/'
        "\xED\xA0\x80", // an encoded surrogate
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(ShiftJis::RoundTrips(text)) << text;
    }
}

} // namespace
} // namespace pelto
