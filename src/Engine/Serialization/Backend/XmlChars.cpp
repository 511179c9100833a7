/*
 * Checks, decodes and encodes characters for XML text held as UTF-8. FindInvalid and DescribeAt
 * share the decoder DecodeAt, so an offset returned by the first can be passed to the second and
 * is judged the same way. The whitespace and name checks compare single bytes, which suffices
 * because the bytes of a multi-byte sequence are all 0x80 or above and match no ASCII character.
 */
#include "Engine/Serialization/Backend/XmlChars.h"

#include <fmt/format.h>

#include <cstdint>

namespace pelto::XmlChars {

namespace {

// The code point at offset and its length in bytes; length 0 for a malformed sequence (overlong
// forms, surrogates and values above U+10FFFF included).
std::pair<char32_t, size_t> DecodeAt(std::string_view s, size_t i) {
    // Needs i below s.size(). The cast matters where char is signed, as bytes from 0x80 up would
    // otherwise be negative.
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        return {b0, 1};
    }
    size_t length = 0;
    char32_t c = 0;
    char32_t min = 0;
    // The top bits of the first byte give the length, the rest start the value. For C3 A9, c
    // starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return {0, 0};
    }
    if (s.size() - i < length) {
        return {0, 0};
    }
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return {0, 0};
        }
        c = (c << 6) | (b & 0x3F);
    }
    // min catches overlong forms: C0 80 decodes to 0, which is below 0x80 and so is refused.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {0, 0};
    }
    return {c, length};
}

} // namespace

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<size_t> FindInvalid(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        // Every byte in this range is a whole character that XML allows, so common text skips the
        // decoder.
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        const auto [c, length] = DecodeAt(utf8, i);
        // Returning on length 0 also guarantees that the loop moves forward.
        if (length == 0 || !IsXmlChar(c)) {
            return i;
        }
        i += length;
    }
    return std::nullopt;
}

// The offset must lie inside the text.
std::string DescribeAt(std::string_view utf8, size_t offset) {
    const auto [c, length] = DecodeAt(utf8, offset);
    if (length == 0) {
        return fmt::format("malformed UTF-8 (byte 0x{:02X})", static_cast<uint8_t>(utf8[offset]));
    }
    return fmt::format("U+{:04X}", static_cast<uint32_t>(c));
}

// Each further byte carries six bits, highest first: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Empty text counts as all space.
bool IsAllSpace(std::string_view text) {
    for (char c : text) {
        if (!IsSpace(c)) {
            return false;
        }
    }
    return true;
}

// The result is a view into the caller's buffer, and is empty when the text is all space.
std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsAsciiNcName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // Digits, hyphens and dots may not come first: Data5 passes, 5Data does not.
        if (!(letter || (i > 0 && other))) {
            return false;
        }
    }
    return true;
}

} // namespace pelto::XmlChars
