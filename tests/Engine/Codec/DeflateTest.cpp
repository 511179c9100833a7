/*
 * Checks raw Deflate compression and decompression. Small streams are compared byte for byte,
 * larger inputs by round trip, and bad streams by the text of the error they raise. The output
 * limit is tested on both sides of its edge, for a limit passed in and for the default one.
 */
#include "Engine/Codec/Deflate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pelto {
namespace {

std::vector<uint8_t> BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Only a DeflateError is turned into text; any other exception escapes and fails the test. Callers
// look for a phrase in the result, so a stream that is wrongly accepted fails there too.
std::string ErrorOf(const std::vector<uint8_t>& stream, size_t maxOutput = Deflate::DefaultMaxOutput) {
    try {
        Deflate::Decompress(stream, maxOutput);
    } catch (const DeflateError& e) {
        return e.what();
    }
    return "";
}

TEST(DeflateTest, AnEmptyInputIsTheTwoByteEmptyFinalBlock) {
    // The low bit of 0x03 marks the final block and the next two bits choose the fixed codes. The
    // end-of-block code is seven zero bits, which run over into the second byte.
    EXPECT_EQ(Deflate::Compress({}), (std::vector<uint8_t>{0x03, 0x00}));
    EXPECT_TRUE(Deflate::Decompress(std::vector<uint8_t>{0x03, 0x00}).empty());
}

TEST(DeflateTest, StreamsHaveNoHeaderAndMatchOtherRawDeflateWriters) {
    // "hello" as zlib's default level writes it with no zlib header (which would start 0x78).
    const std::vector<uint8_t> hello{203, 72, 205, 201, 201, 7, 0};
    // Compression has to give these exact bytes, so a change in how matches or block types are
    // chosen can fail here even if the round trip still works.
    EXPECT_EQ(Deflate::Compress(BytesOf("hello")), hello);
    EXPECT_EQ(Deflate::Decompress(hello), BytesOf("hello"));
    // A stored block written by hand: final, type 0, length 3 and its complement, then the bytes.
    EXPECT_EQ(Deflate::Decompress(std::vector<uint8_t>{0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'}),
              BytesOf("abc"));
}

TEST(DeflateTest, DataOfEveryKindRoundTrips) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(200000);
    for (uint8_t& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    std::string repetitive;
    while (repetitive.size() < 1'000'000) {
        repetitive += "<Data5>12</Data5>";
    }
    // Noise hardly compresses and the repeated tag compresses very well, which drives the
    // compressor to both extremes. The short input with NUL and 0xFF shows that bytes are not
    // treated as text.
    const std::vector<std::vector<uint8_t>> inputs{BytesOf("a"), BytesOf(std::string("\0\xff\0", 3)), noise,
                                                   BytesOf(repetitive)};
    for (const std::vector<uint8_t>& input : inputs) {
        const std::vector<uint8_t> stream = Deflate::Compress(input);
        EXPECT_EQ(Deflate::Decompress(stream), input) << input.size() << " bytes";
    }
}

TEST(DeflateTest, DamagedOrCutShortStreamsAreRefused) {
    const std::vector<uint8_t> whole = Deflate::Compress(BytesOf(std::string(5000, 'x') + "tail"));
    struct Case {
        std::vector<uint8_t> stream;
        std::string mentions;
    };
    // A stored block gives its length and then the complement: 3 is 03 00, followed by FC FF. The
    // third case has zeros there and is damaged; the fourth has a valid pair but only one of the
    // three bytes. The last is the complete empty stream with one byte too many.
    const Case cases[] = {
        {{}, "cut short"},
        {{0x07}, "damaged"},                                        // block type 3 does not exist
        {{0x01, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}, "damaged"}, // stored length without its complement
        {{0x01, 0x03, 0x00, 0xFC, 0xFF, 'a'}, "cut short"},
        {std::vector<uint8_t>(whole.begin(), whole.end() - 1), "cut short"},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 1), "cut short"},
        {{0x03, 0x00, 0x00}, "follow the end"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.stream);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.stream.size() << " bytes: " << error;
    }
}

TEST(DeflateTest, OutputIsCappedAgainstDecompressionBombs) {
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const std::vector<uint8_t> stream = Deflate::Compress(zeros);
    // A million zeros must shrink more than two hundredfold, otherwise the stream would be a poor
    // example of small input with huge output.
    ASSERT_LT(stream.size(), 5000u);
    EXPECT_EQ(Deflate::Decompress(stream, zeros.size()), zeros) << "exactly the cap is allowed";
    EXPECT_NE(ErrorOf(stream, zeros.size() - 1).find("more than"), std::string::npos);
    // A limit of 0 means that no output is allowed, not that there is no limit.
    EXPECT_NE(ErrorOf(stream, 0).find("more than"), std::string::npos);

    // One byte above the default limit is enough to be refused. The message names that limit, 64 x
    // 1024 x 1024 = 67108864, so changing the default means changing this text.
    const std::vector<uint8_t> bomb =
        Deflate::Compress(std::vector<uint8_t>(Deflate::DefaultMaxOutput + 1, 0));
    EXPECT_NE(ErrorOf(bomb).find("more than 67108864 bytes"), std::string::npos);
}

} // namespace
} // namespace pelto
