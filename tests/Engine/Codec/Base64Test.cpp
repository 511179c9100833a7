/*
 * Checks Base64 text in both directions: encoding with and without line breaks, and decoding that
 * skips some whitespace and refuses other foreign input. Fixed pairs pin the exact letters and
 * padding, while round trips cover byte values and lengths that the pairs do not. Refusals are
 * checked by their message, so each kind of bad input must be reported for its own reason.
 */
#include "Engine/Codec/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

std::vector<uint8_t> BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, StandardVectorsEncodeAndDecode) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Input that is not a multiple of three bytes is padded: "f" gives two letters and "==", "fo"
    // three and "=". The bytes FB FF split into the six-bit values 62, 63 and 60, which are "+",
    // "/" and "8". The zero bytes need an explicit length, because a plain literal would end at
    // the first NUL.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="}, // the two last letters of the standard alphabet, not the URL-safe ones
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::Encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(Base64::Decode(c.text), BytesOf(c.bytes)) << c.text;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<uint8_t>(255 - i));
    }
    // Divided by three, these lengths leave 2, 0 and 1 bytes over, so each form of padding occurs.
    for (size_t length : {size_t{254}, size_t{255}, size_t{256}}) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << length;
    }
}

TEST(Base64Test, LineBreaksFollowEvery76CharactersButNotTheLast) {
    struct Case {
        size_t bytes;
        std::vector<size_t> lineLengths;
    };
    // Three bytes become four characters, so 57 bytes fill one line of 76. The 58th byte starts a
    // padded group of four on a second line.
    const Case cases[] = {
        {0, {0}},      {57, {76}}, // exactly one full line: no break after it
        {58, {76, 4}}, {114, {76, 76}}, {115, {76, 76, 4}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes, 0xA5);
        const std::string plain = Base64::Encode(bytes);
        const std::string broken = Base64::Encode(bytes, true);
        std::vector<size_t> lengths;
        std::string joined;
        size_t start = 0;
        // Splits the text by hand and stops at the piece with no break after it. Empty text
        // therefore still counts as one line of length 0, and a break at the very end would show
        // up as an extra line of length 0.
        while (true) {
            const size_t at = broken.find("\r\n", start);
            lengths.push_back((at == std::string::npos ? broken.size() : at) - start);
            joined += broken.substr(start, at == std::string::npos ? std::string::npos : at - start);
            if (at == std::string::npos) {
                break;
            }
            start = at + 2;
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes << " bytes";
        EXPECT_EQ(joined, plain) << c.bytes << " bytes";
        // A single line must hold no CR or LF at all, not even a lone one that the search for the
        // pair would miss.
        EXPECT_EQ(broken.find_first_of("\r\n", 0) == std::string::npos, c.lineLengths.size() == 1);
        EXPECT_EQ(Base64::Decode(broken), bytes) << c.bytes << " bytes";
    }
}

TEST(Base64Test, DecodingSkipsLineBreaksTabsAndSpaces) {
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy"), BytesOf("foobar"));
    // Whitespace may also separate the two padding signs, and it does not count towards the
    // multiple of four.
    EXPECT_EQ(Base64::Decode(" Zm9v\tYg = =\n"), BytesOf("foob"));
    EXPECT_EQ(Base64::Decode(" \r\n\t"), BytesOf(""));
}

TEST(Base64Test, DecodingRefusesWhatIsNotBase64) {
    struct Case {
        std::string text;
        std::string mentions;
    };
    // "Zm9v!" has five characters yet must name the "!", so a bad character is reported ahead of a
    // bad length. Likewise a lone "=" is a length error, while "====" has a valid length and fails
    // on its padding.
    const Case cases[] = {
        {"Zm9v!", "'!'"},
        {"Zm-_", "'-'"},                   // URL-safe letters belong to another alphabet
        {"Zm9v\xC3\xA9", "0xC3"},          // not ASCII
        {std::string("Zm\0v", 4), "0x00"}, // NUL
        {"Zm9vY\v==", "0x0B"},             // vertical tab is no skipped whitespace
        {"Zm9", "multiple of 4"},
        {"Zg=", "multiple of 4"},
        {"=", "multiple of 4"},
        {"Z===", "more than two"},
        {"====", "more than two"},
        {"Zm8=Zm8=", "middle"},
        {"=Zm8", "middle"},
        {"Zg=a", "middle"},
    };
    for (const Case& c : cases) {
        try {
            Base64::Decode(c.text);
            // Reached only if decoding did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace pelto
