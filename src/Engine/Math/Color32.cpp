/*
 * Converts float colours to four bytes, saturating each channel at 0 and 255, and prints the bytes
 * as numbers.
 */
#include "Engine/Math/Color32.h"

#include <cmath>
#include <fmt/format.h>

namespace pelto {

namespace {

uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) {
        return 0; // also NaN
    }
    if (channel >= 1.0f) {
        return 255;
    }
    // In the default rounding mode ties go to the even number: 0.5 gives 127.5, stored as 128.
    return static_cast<uint8_t>(std::nearbyint(channel * 255.0f));
}

} // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::ostream& operator<<(std::ostream& os, Color32 c) {
    return os << fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

} // namespace pelto
