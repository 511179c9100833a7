/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into 24 bits and looks up
 * four 6-bit values in the alphabet; decoding reverses this with a table built from that same
 * alphabet at compile time, so the two cannot disagree.
 */
#include "Engine/Codec/Base64.h"

#include <array>
#include <stdexcept>

namespace pelto {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t LineLength = 76;

// Both markers are negative, so a value of 0 or more is a digit.
constexpr int8_t Skip = -2;
constexpr int8_t Invalid = -1;

// Maps every byte value to its digit, Skip or Invalid. The casts matter because plain char may be
// signed and would give a negative index. '=' stays Invalid here; Decode tests for it before it
// throws.
constexpr std::array<int8_t, 256> MakeValues() {
    std::array<int8_t, 256> values{};
    values.fill(Invalid);
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    }
    for (char c : {'\r', '\n', '\t', ' '}) {
        values[static_cast<unsigned char>(c)] = Skip;
    }
    return values;
}

constexpr std::array<int8_t, 256> Values = MakeValues();

std::string Describe(unsigned char c) {
    if (c >= 0x21 && c < 0x7f) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    constexpr char hex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + hex[c >> 4] + hex[c & 15];
}

} // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes, bool insertLineBreaks) {
    std::string plain;
    plain.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes 77, 97, 110 make 0x4D616E, which splits into 19, 22, 5, 46: "TWFu".
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        plain += Alphabet[(n >> 18) & 63];
        plain += Alphabet[(n >> 12) & 63];
        plain += Alphabet[(n >> 6) & 63];
        plain += Alphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: a lone 77 gives 19 and 16, then two pads, "TQ==".
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            n |= uint32_t{bytes[i + 1]} << 8;
        }
        plain += Alphabet[(n >> 18) & 63];
        plain += Alphabet[(n >> 12) & 63];
        plain += rest == 2 ? Alphabet[(n >> 6) & 63] : '=';
        plain += '=';
    }
    if (!insertLineBreaks || plain.size() <= LineLength) {
        return plain;
    }
    std::string lines;
    lines.reserve(plain.size() + plain.size() / LineLength * 2);
    for (size_t at = 0; at < plain.size(); at += LineLength) {
        // The break goes before every line but the first, so 152 characters get one break and none
        // at the end.
        if (at > 0) {
            lines += "\r\n";
        }
        lines.append(plain, at, LineLength);
    }
    return lines;
}

std::string Base64::Encode(std::string_view bytes, bool insertLineBreaks) {
    return Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), insertLineBreaks);
}

std::vector<uint8_t> Base64::Decode(std::string_view text) {
    // One pass: the length and padding rules apply to the significant characters alone.
    std::vector<uint8_t> bytes(text.size() / 4 * 3 + 3);
    // Writes through out are unchecked, so the buffer covers the worst case: three bytes per four
    // characters, plus at most two from a padded last group. The final resize trims it.
    uint8_t* out = bytes.data();
    uint32_t group = 0;
    size_t inGroup = 0;
    size_t digits = 0;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int8_t value = Values[c];
        if (value >= 0) {
            if (padding > 0) {
                throw std::invalid_argument("not Base64: padding '=' in the middle of the text");
            }
            group = (group << 6) | static_cast<uint32_t>(value);
            ++digits;
            if (++inGroup == 4) {
                *out++ = static_cast<uint8_t>(group >> 16);
                *out++ = static_cast<uint8_t>(group >> 8);
                *out++ = static_cast<uint8_t>(group);
                group = 0;
                inGroup = 0;
            }
            continue;
        }
        if (value == Skip) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        throw std::invalid_argument("not Base64: " + Describe(c) + " at position " + std::to_string(i));
    }
    const size_t total = digits + padding;
    if (total % 4 != 0) {
        throw std::invalid_argument("not Base64: " + std::to_string(total) +
                                    " characters is not a multiple of 4");
    }
    // "A===" passes the length test and is caught here. After this check a leftover group has two
    // digits with two pads, or three with one.
    if (padding > 2) {
        throw std::invalid_argument("not Base64: more than two padding characters");
    }
    // The last group is 2 or 3 digits when padded; their unused low bits are ignored.
    if (inGroup >= 2) {
        // Moves the digits to where a full group would have them: "TQ" gives 0x4D0, shifted by 12
        // to 0x4D0000, whose top byte is 77.
        const uint32_t n = group << (6 * (4 - inGroup));
        *out++ = static_cast<uint8_t>(n >> 16);
        if (inGroup == 3) {
            *out++ = static_cast<uint8_t>(n >> 8);
        }
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return bytes;
}

} // namespace pelto
