/*
 * Does per-channel colour arithmetic and formats colours as hex text. The Add functions for single
 * channels go through the matching Set function, which clamps the new value and copies the other
 * channels unchanged. ToColorCode turns channels into bytes with ToByte, packs them into one
 * integer and trims its hex text with Slice.
 */
#include "Lib/Extensions/ColorExtensions.h"

#include "Engine/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace pelto {

namespace {

float Clamp01(float f) {
    return std::clamp(f, 0.0f, 1.0f);
}

int ToByte(float channel) {
    // Clamping would let NaN through, since comparisons with it are false, so it must be stopped
    // before the conversion to int.
    if (std::isnan(channel)) {
        throw std::invalid_argument("ColorExtensions::ToColorCode: a colour channel is NaN");
    }
    return Mathf::RoundToInt(Clamp01(channel) * 255.0f);
}

} // namespace

Color ColorExtensions::Add(Color c1, Color c2) {
    return {Clamp01(c1.r + c2.r), Clamp01(c1.g + c2.g), Clamp01(c1.b + c2.b), Clamp01(c1.a + c2.a)};
}

Color ColorExtensions::SetR(Color c, float f) {
    return {Clamp01(f), c.g, c.b, c.a};
}
Color ColorExtensions::SetG(Color c, float f) {
    return {c.r, Clamp01(f), c.b, c.a};
}
Color ColorExtensions::SetB(Color c, float f) {
    return {c.r, c.g, Clamp01(f), c.a};
}
Color ColorExtensions::SetA(Color c, float f) {
    return {c.r, c.g, c.b, Clamp01(f)};
}

Color ColorExtensions::AddR(Color c, float f) {
    return SetR(c, c.r + f);
}
Color ColorExtensions::AddG(Color c, float f) {
    return SetG(c, c.g + f);
}
Color ColorExtensions::AddB(Color c, float f) {
    return SetB(c, c.b + f);
}
Color ColorExtensions::AddA(Color c, float f) {
    return SetA(c, c.a + f);
}

std::string ColorExtensions::ToColorCode(Color color) {
    // The leading 1 of 2^24 + RRGGBB keeps the six digits zero-padded; Slice drops it again.
    const int code = (1 << 24) + ToByte(color.r) * 65536 + ToByte(color.g) * 256 + ToByte(color.b);
    char digits[16];
    // Colour (1, 0.5, 0) gives bytes 255, 128 and 0, printed as 1FF8000 and returned as #FF8000.
    // The largest code, 1FFFFFF, has seven digits and fits the buffer.
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(code));
    std::string text(1, '#');
    text += Slice(digits, 1); // appended, not "#" + ...: g++ 12 warns falsely on that form
    return text;
}

std::string ColorExtensions::Slice(const std::string& aString, int num) {
    // Signed, so that length - 1 is -1 for an empty string instead of wrapping round.
    const auto length = static_cast<long long>(aString.size());
    if (length == 0 || num < 0 || num + (length - 1) > length) {
        throw std::out_of_range("ColorExtensions::Slice: " + std::to_string(length - 1) +
                                " characters from index " + std::to_string(num) +
                                " run outside a string of length " + std::to_string(length));
    }
    return aString.substr(static_cast<std::size_t>(num), static_cast<std::size_t>(length - 1));
}

} // namespace pelto
