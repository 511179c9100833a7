/*
 * Turns a colour string into a float Color by way of bytes. Text starting with '#' goes to the hex
 * parser, and everything else is looked up in a fixed name table. Both routes fill a Color32,
 * which is converted to Color at the end, and the output is written on success and failure alike.
 */
#include "Engine/Math/ColorUtility.h"

#include "Engine/Math/Color32.h"

#include <array>
#include <cstdint>
#include <utility>

namespace pelto {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

// Names must be lower case, as the lookup folds only the input. The size must match the list:
// spare entries would have empty names, which an empty input would match.
constexpr std::array<NamedColor, 22> Names{{
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},    {"blue", 0x0000FF},   {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080},  {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},   {"silver", 0xC0C0C0}, {"grey", 0x808080},
    {"black", 0x000000},     {"orange", 0xFFA500},  {"brown", 0xA52A2A},  {"maroon", 0x800000},
    {"green", 0x008000},     {"olive", 0x808000},   {"navy", 0x000080},   {"teal", 0x008080},
    {"aqua", 0x00FFFF},      {"magenta", 0xFF00FF},
}};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lowerName[i]) {
            return false;
        }
    }
    return true;
}

// out is written only after every digit has passed, so a bad digit leaves it untouched.
bool ParseHex(std::string_view digits, Color32& out) {
    // Alpha starts at 255, so the three and six digit forms come out opaque.
    std::array<uint8_t, 4> channels{0, 0, 0, 255};
    const size_t count = digits.size();
    if (count == 3 || count == 4) {
        for (size_t i = 0; i < count; ++i) {
            const int v = HexValue(digits[i]);
            if (v < 0) {
                return false;
            }
            // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and F becomes
            // 255.
            channels[i] = static_cast<uint8_t>(v * 17);
        }
    } else if (count == 6 || count == 8) {
        for (size_t i = 0; i < count / 2; ++i) {
            const int high = HexValue(digits[2 * i]);
            const int low = HexValue(digits[2 * i + 1]);
            if (high < 0 || low < 0) {
                return false;
            }
            channels[i] = static_cast<uint8_t>(high * 16 + low);
        }
    } else {
        return false;
    }
    out = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

} // namespace

bool ColorUtility::TryParseHtmlString(std::string_view htmlString, Color& color) {
    Color32 parsed;
    bool ok = false;
    if (!htmlString.empty() && htmlString.front() == '#') {
        ok = ParseHex(htmlString.substr(1), parsed);
    } else {
        for (const NamedColor& named : Names) {
            if (EqualsIgnoringAsciiCase(htmlString, named.name)) {
                // Each cast keeps the low eight bits: for orange, 0xFFA500 >> 8 is 0xFFA5, and
                // green becomes 0xA5.
                parsed = Color32(static_cast<uint8_t>(named.rgb >> 16), static_cast<uint8_t>(named.rgb >> 8),
                                 static_cast<uint8_t>(named.rgb), 255);
                ok = true;
                break;
            }
        }
    }
    color = ok ? Color(parsed) : Color();
    return ok;
}

} // namespace pelto
