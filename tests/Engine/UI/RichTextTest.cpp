/*
 * Checks how rich text markup is split into runs of one colour, size and weight, and how it is
 * stripped to plain text. Parse gets a base colour and size that hold outside the tags, and its
 * runs are compared in order and in full.
 */
#include "Engine/UI/RichText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextRun and outside the unnamed one; otherwise failures would not print in this form.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\", " << r.color << ", " << r.size << (r.bold ? ", bold}" : "}");
}

namespace {

using ::testing::ElementsAreArray;

TEST(RichTextTest, MarkupSplitsTheTextIntoStyledRuns) {
    const Color base = Color::White();
    const Color red(1, 0, 0, 1);
    // The last two hex digits are alpha: 80 is 128 of 255.
    const Color halfGreen(0, 1, 0, 128 / 255.0f);
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Neighbouring pieces of equal style join into one run, as "AB" shows, and a closing tag
    // brings back the style around it. A stray closing tag vanishes, while a tag with a bad value,
    // such as size 0 or a four-digit colour, stays in the text as written. Markup without text
    // gives no runs.
    const Case cases[] = {
        {"Strike!!", {{"Strike!!", base, 20, false}}},
        {"<color=#ff0000>10</color> pins", {{"10", red, 20, false}, {" pins", base, 20, false}}},
        {"<color=#00ff0080>go</color>", {{"go", halfGreen, 20, false}}},
        {"<color=#FF0000>A</color><color=red>B</color>", {{"AB", red, 20, false}}},
        {"<b>big <size=40>BIG</size></b>!",
         {{"big ", base, 20, true}, {"BIG", base, 40, true}, {"!", base, 20, false}}},
        {"<color=#ff0000>a<color=#00ff0080>b</color>c</color>",
         {{"a", red, 20, false}, {"b", halfGreen, 20, false}, {"c", red, 20, false}}},
        {"</color>x</b>", {{"x", base, 20, false}}},
        {"<i>lean</i>", {{"lean", base, 20, false}}},
        {"<color=#ff00>x", {{"<color=#ff00>x", base, 20, false}}},
        {"<color=#gg0000>x", {{"<color=#gg0000>x", base, 20, false}}},
        {"<size=0>x", {{"<size=0>x", base, 20, false}}},
        {"<size=12px>x", {{"<size=12px>x", base, 20, false}}},
        {"a < b > c", {{"a < b > c", base, 20, false}}},
        {"<b>", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(RichText::Parse(c.text, base, 20), ElementsAreArray(c.runs)) << c.text;
    }
}

TEST(RichTextTest, StripKeepsOnlyTheReadableText) {
    EXPECT_EQ(RichText::Strip("<size=40><color=#ff0000>Hi</color></size> <b>there</b>"), "Hi there");
    // A tag that is not known is kept as readable text, not removed.
    EXPECT_EQ(RichText::Strip("<blink>x</blink>"), "<blink>x</blink>");
}

} // namespace
} // namespace pelto
