/*
 * Turns text into numbers, colours, layer masks and version orderings, and packs text for storage
 * or transfer. Number lists and version comparison share one path: SplitAt cuts the text into
 * views and ToInt parses them, so its strictness and exceptions carry over to both. Colours,
 * layers, Shift_JIS and compression are handed to engine helpers, with the result adapted here.
 */
#include "Lib/Extensions/StringExtensions.h"

#include "Engine/Codec/Base64.h"
#include "Engine/Codec/Deflate.h"
#include "Engine/Core/LayerMask.h"
#include "Engine/Math/ColorUtility.h"
#include "Engine/Text/ShiftJis.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace pelto {

namespace {

bool IsWhite(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Returns at least one part and keeps empty ones: "1,,2" gives "1", "" and "2", and "" gives one
// empty part. The parts are views into `text`, so they must not outlive its characters.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A view of the same memory, not a copy; it is valid only while the text's characters are.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

int StringExtensions::ToInt(std::string_view str) {
    std::string_view s = str;
    while (!s.empty() && IsWhite(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsWhite(s.back())) {
        s.remove_suffix(1);
    }
    // from_chars takes '-' but not '+'.
    const bool negative = !s.empty() && s.front() == '-';
    // The minus test came before this, so "+-5" leaves "-5" with `negative` false, and the digit
    // check below rejects the remaining minus.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    const std::string_view digits = negative ? s.substr(1) : s;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        throw std::invalid_argument("not a whole number: " + Quoted(str));
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The syntax is already proven here, so a failure can only mean the value does not fit:
    // "2147483648" ends here, "12x" does not.
    if (ec != std::errc() || end != s.data() + s.size()) {
        throw std::out_of_range("out of the 32-bit range: " + Quoted(str));
    }
    return value;
}

Color StringExtensions::ToColor(std::string_view str) {
    Color color;
    return ColorUtility::TryParseHtmlString(str, color) ? color : Color::Magenta();
}

int StringExtensions::ToLayer(std::string_view str) {
    return LayerMask::NameToLayer(str);
}

int StringExtensions::ToLayerMask(std::string_view str) {
    // The mask keeps the shift within 0 to 31, since shifting by the full width or more is
    // undefined; unsigned arithmetic lets bit 31 be set.
    return static_cast<int>(1u << (static_cast<unsigned>(ToLayer(str)) & 31u));
}

int StringExtensions::ToLayerMask(std::span<const std::string> strs) {
    unsigned mask = 0;
    for (const std::string& str : strs) {
        mask |= static_cast<unsigned>(ToLayerMask(str));
    }
    return static_cast<int>(mask);
}

std::vector<int> StringExtensions::ToIntList(std::optional<std::string_view> str) {
    std::vector<int> list;
    // Only truly empty text counts as no list; a single space goes on to ToInt and throws.
    if (!str || str->empty()) {
        return list;
    }
    for (std::string_view part : SplitAt(*str, ',')) {
        list.push_back(ToInt(part));
    }
    return list;
}

bool StringExtensions::CheckPictograph(std::string_view text) {
    return !ShiftJis::RoundTrips(text);
}

int StringExtensions::CompareVersion(std::string_view a, std::string_view b) {
    // Identical texts are equal without being parsed, so even two equal non-numeric texts give 0
    // instead of throwing.
    if (a == b) {
        return 0;
    }
    const std::vector<std::string_view> partsA = SplitAt(a, '.');
    const std::vector<std::string_view> partsB = SplitAt(b, '.');
    const size_t count = std::max(partsA.size(), partsB.size());
    for (size_t i = 0; i < count; ++i) {
        if (i >= partsA.size()) {
            return -1;
        }
        if (i >= partsB.size()) {
            return 1;
        }
        // Parts are parsed only as they are reached: "2.x" against "1.0" returns 1 at the first
        // part and never reads the "x".
        const int64_t x = ToInt(partsA[i]);
        const int64_t y = ToInt(partsB[i]);
        if (x != y) {
            // The plain difference overflows for far-apart parts and would flip the sign.
            return static_cast<int>(std::clamp<int64_t>(x - y, INT_MIN, INT_MAX));
        }
    }
    return 0;
}

bool StringExtensions::IsVersion(std::string_view str) {
    // Digit runs are maximal, so a match, wherever it starts, ends its first run just before a dot.
    size_t i = 0;
    while (i < str.size()) {
        if (!IsDigit(str[i])) {
            ++i;
            continue;
        }
        // Scans ahead from the run at i. In "1.2a3.4.5" the first attempt stops at "a" after two
        // runs, the next starts at "2" and fails too, and the one from "3" reaches three runs.
        size_t at = i;
        int runs = 0;
        while (true) {
            const size_t runStart = at;
            while (at < str.size() && IsDigit(str[at])) {
                ++at;
            }
            if (at == runStart) {
                break;
            }
            if (++runs == 3) {
                return true;
            }
            if (at >= str.size() || str[at] != '.') {
                break;
            }
            ++at;
        }
        // Restart at the next run: the one after the first of this attempt.
        while (i < str.size() && IsDigit(str[i])) {
            ++i;
        }
    }
    return false;
}

std::string StringExtensions::Compression(std::string_view str) {
    return Base64::Encode(Deflate::Compress(Bytes(str)), true);
}

std::string StringExtensions::DeCompression(std::string_view str) {
    // Undoes Compression's steps in reverse order: Base64 first, then inflate.
    const std::vector<uint8_t> bytes = Deflate::Decompress(Base64::Decode(str));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace pelto
