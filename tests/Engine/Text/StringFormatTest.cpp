/*
 * Pins how StringFormat::Format replaces places of the form {index,width:format} with its
 * arguments. Numbers are written by the rules of their format specifier first and padded to the
 * width afterwards. Braces that do not form a valid place, an index without an argument and an
 * unsuitable specifier all raise FormatError.
 */
#include "Engine/Text/StringFormat.h"

#include "Engine/Text/FormatError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pelto {
namespace {

// Stands for a user type: a ToString member is enough to be accepted as an argument.
struct Named {
    std::string ToString() const { return "named"; }
};

TEST(StringFormatTest, ArgumentsFillTheirPlacesInAnyOrderAndAsOftenAsNamed) {
    EXPECT_EQ(StringFormat::Format("{0}:{1}", 1, 5), "1:5");
    EXPECT_EQ(StringFormat::Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
    EXPECT_EQ(StringFormat::Format("no places"), "no places");
    EXPECT_EQ(StringFormat::Format("{0}{1}{2}", std::string("x"), int64_t{-3}, 2.5f), "x-32.5");
    EXPECT_EQ(StringFormat::Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(StringFormat::Format("{0}", Named{}), "named");
    EXPECT_EQ(StringFormat::Format("{0}秒", 5), "5秒");
}

TEST(StringFormatTest, FormatSpecifiersReachTheNumbers) {
    EXPECT_EQ(StringFormat::Format("{0:D2}:{1:D2}", 1, 5), "01:05");
    EXPECT_EQ(StringFormat::Format("{0:F2}e{1}", 5.0f, int64_t{-2}), "5.00e-2");
    EXPECT_EQ(StringFormat::Format("{0:#,0}", 1234567), "1,234,567");
    EXPECT_EQ(StringFormat::Format("{0:N0}", 12.9f), "13");
    EXPECT_EQ(StringFormat::Format("{0:D3}", uint64_t{7}), "007");
    // Texts take no specifier and keep theirs unused, as the runtime does.
    EXPECT_EQ(StringFormat::Format("{0:D2}", "abc"), "abc");
}

TEST(StringFormatTest, DoubledBracesAreLiteralBraces) {
    EXPECT_EQ(StringFormat::Format("{{0}}", 1), "{0}");
    // Read from the left, "{{" is a literal brace, "{0}" the place and "}}" a literal brace again.
    EXPECT_EQ(StringFormat::Format("{{{0}}}", 1), "{1}");
    EXPECT_EQ(StringFormat::Format("}}{{"), "}{");
}

TEST(StringFormatTest, AWidthPadsOnTheLeftAndANegativeOneOnTheRight) {
    EXPECT_EQ(StringFormat::Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(StringFormat::Format("[{0,-5}]", 42), "[42   ]");
    // 2.25 becomes "2.3" with F1, rounded half away from zero, and three spaces then fill it up to
    // six.
    EXPECT_EQ(StringFormat::Format("[{0,6:F1}]", 2.25), "[   2.3]");
    EXPECT_EQ(StringFormat::Format("[{0,2}]", 12345), "[12345]");
    // The width counts characters, not bytes: this one takes three bytes in UTF-8 but is still
    // padded with two spaces.
    EXPECT_EQ(StringFormat::Format("[{0,3}]", "秒"), "[  秒]");
}

TEST(StringFormatTest, MalformedFormatStringsAreRejected) {
    // Just one argument is passed, so "{1}" is well formed and fails for its index alone.
    for (const char* bad :
         {"{", "{0", "{0:F2", "}", "a}b", "{x}", "{}", "{ 0}", "{0,}", "{0,-x}", "{1}", "{0:{}"}) {
        EXPECT_THROW(StringFormat::Format(bad, 1), FormatError) << bad;
    }
    EXPECT_THROW(StringFormat::Format("{0}"), FormatError);
    EXPECT_THROW(StringFormat::Format("{0:Q}", 1), FormatError);
    EXPECT_THROW(StringFormat::Format("{0:D2}", 1.5), FormatError);
    try {
        StringFormat::Format("ab{2}", 1, 2);
        ADD_FAILURE();
    } catch (const FormatError& e) {
        // The position is that of the opening brace counted from 0, after the two letters "ab".
        EXPECT_STREQ(
            e.what(),
            "argument index 2 beyond the 2 argument(s) at position 2 of the format string \"ab{2}\"");
    }
}

} // namespace
} // namespace pelto
