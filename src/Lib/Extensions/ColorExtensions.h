#pragma once

#include "Engine/Math/Color.h"

#include <string>

namespace pelto {

// Colour helpers; every channel they write is clamped to [0, 1].
struct ColorExtensions {
    // Transparent white (1, 1, 1, 0).
    static constexpr Color invisibleWhite = Color::White() - Color::Black();

    static Color Add(Color c1, Color c2);

    static Color SetR(Color c, float f);
    static Color SetG(Color c, float f);
    static Color SetB(Color c, float f);
    static Color SetA(Color c, float f);

    static Color AddR(Color c, float f);
    static Color AddG(Color c, float f);
    static Color AddB(Color c, float f);
    static Color AddA(Color c, float f);

    // "#RRGGBB" in upper case, alpha left out; each channel clamped, × 255 and rounded half to even.
    // Throws std::invalid_argument for a NaN channel.
    static std::string ToColorCode(Color color);

    // The (length - 1) characters starting at `num`: Slice(s, 1) drops the first character.
    // Throws std::out_of_range when that runs outside the string (an empty string, num < 0 or
    // num > 1).
    static std::string Slice(const std::string& aString, int num);
};

} // namespace pelto
