/*
 * Pins how JSON text becomes a JsonValue and how the codecs turn such a value into a C++ type. The
 * tests parse literal text, then check the kind, the members or the exception that comes out.
 * Malformed text, a value of the wrong type and a number that does not fit are all expected as
 * std::invalid_argument, while an array index past the end gives std::out_of_range.
 */
#include "Engine/Storage/JsonText.h"
#include "Engine/Storage/JsonCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

// The spelling picks the kind, not the value: plain digits give Unsigned, a leading minus gives
// Integer, and a point or an exponent gives Float even for a whole number, so "1e3" is a Float of
// 1000.
TEST(JsonTextTest, NumbersKeepTheKindTheyWereWrittenAs) {
    struct Case {
        const char* text;
        JsonValue::Kind kind;
        float asFloat;
    };
    const Case cases[] = {
        {"2", JsonValue::Kind::Unsigned, 2},
        {"-2", JsonValue::Kind::Integer, -2},
        {"0.1", JsonValue::Kind::Float, 0.1f},
        {"1e3", JsonValue::Kind::Float, 1000},
        {"-0.0", JsonValue::Kind::Float, -0.0f},
        {"18446744073709551615", JsonValue::Kind::Unsigned, 18446744073709551615.0f},
    };
    for (const Case& c : cases) {
        const JsonValue v = JsonText::Parse(c.text);
        EXPECT_EQ(v.kind(), c.kind) << c.text;
        EXPECT_TRUE(v.IsNumber()) << c.text;
        EXPECT_EQ(v.typeName(), std::string("number")) << c.text;
        EXPECT_EQ(v.AsFloat(), c.asFloat) << c.text;
    }
    EXPECT_EQ(JsonText::Parse("0.1").AsFloat(), 0.1f) << "read as a float, bit for bit";
    EXPECT_EQ(JsonText::Parse("-7").AsInt64(), -7);
    EXPECT_EQ(JsonText::Parse("7").AsUInt64(), 7u);
}

TEST(JsonTextTest, ObjectsListTheirMembersInKeyOrderAndTheLastOfRepeatedKeysCounts) {
    const JsonValue v = JsonText::Parse(R"({"b":1,"a":[true,null,"x"],"b":2})");
    ASSERT_TRUE(v.IsObject());
    // ASSERT rather than EXPECT, because the indexing below relies on this size. The text holds
    // three pairs, but "b" comes twice and counts once, with its later value 2.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v.members()[0].key, "a");
    EXPECT_EQ(v.members()[1].key, "b");
    EXPECT_EQ(v.Find("b")->AsUInt64(), 2u);
    EXPECT_EQ(v.Find("c"), nullptr);
    const JsonValue& a = *v.Find("a");
    ASSERT_TRUE(a.IsArray());
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(a[0].AsBool());
    EXPECT_TRUE(a[1].IsNull());
    EXPECT_EQ(a[1].typeName(), std::string("null"));
    EXPECT_EQ(a[2].AsString(), "x");
    EXPECT_THROW(a[3], std::out_of_range);
    EXPECT_THROW(a[2].AsBool(), std::invalid_argument);
    EXPECT_EQ(a.Find("x"), nullptr) << "an array has no members";
}

TEST(JsonTextTest, BrokenOrTooDeepTextIsRefusedWithAReason) {
    // "1e999" follows the JSON grammar but is too large for a double, so it is refused for its
    // size.
    for (const char* text : {"{", "[1,]", "", "nul", "1e999"}) {
        EXPECT_THROW(JsonText::Parse(text), std::invalid_argument) << text;
    }
    // Exactly kMaxDepth nested arrays must still parse, so the limit itself is an allowed depth.
    const std::string deep(JsonText::kMaxDepth, '[');
    EXPECT_NO_THROW(JsonText::Parse(deep + std::string(JsonText::kMaxDepth, ']')));
    // Far past the limit: a parser recursing once per level without a check could exhaust the
    // stack here, so an ordinary exception is required.
    const std::string deeper(100000, '[');
    try {
        JsonText::Parse(deeper + std::string(100000, ']'));
        ADD_FAILURE() << "a hundred thousand levels were taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
}

TEST(JsonTextTest, StringsAreWrittenEscapedAndReadBackTheSame) {
    const std::string text = "say \"hi\"\\\n\t\x01 \xE3\x82\xB9";
    const std::string written = JsonText::String(text);
    EXPECT_EQ(written, "\"say \\\"hi\\\"\\\\\\n\\t\\u0001 \xE3\x82\xB9\"");
    EXPECT_EQ(JsonText::Parse(written).AsString(), text);
    // The byte 0xFF occurs in no valid UTF-8 text.
    EXPECT_THROW(JsonText::String("\xFF"), std::invalid_argument);
}

TEST(JsonTextTest, CodecsReadOnlyTheirOwnType) {
    EXPECT_EQ(JsonCodec<int>::Read(JsonText::Parse("-3")), -3);
    EXPECT_EQ(JsonCodec<int>::Read(JsonText::Parse("2147483647")), 2147483647);
    EXPECT_THROW(JsonCodec<int>::Read(JsonText::Parse("2147483648")), std::invalid_argument);
    // The codec goes by the kind: "2.0" is refused as an int although its value is whole, while a
    // float below accepts the unsigned "3".
    EXPECT_THROW(JsonCodec<int>::Read(JsonText::Parse("2.0")), std::invalid_argument);
    EXPECT_EQ(JsonCodec<float>::Read(JsonText::Parse("3")), 3.0f);
    EXPECT_THROW(JsonCodec<float>::Read(JsonText::Parse("\"3\"")), std::invalid_argument);
    EXPECT_THROW(JsonCodec<bool>::Read(JsonText::Parse("1")), std::invalid_argument);
    try {
        JsonCodec<std::string>::Read(JsonText::Parse("[]"));
        ADD_FAILURE() << "an array read as a string";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "expected a string, found array");
    }
}

} // namespace
} // namespace pelto
