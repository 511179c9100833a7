/*
 * Blends colours with a clamped factor and prints them: the stream operator rounds to three
 * decimals, while PrintTo writes enough digits to tell close values apart.
 */
#include "Engine/Math/Color.h"

#include "Engine/Math/Mathf.h"

#include <fmt/format.h>

namespace pelto {

Color Color::Lerp(Color from, Color to, float t) {
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

std::ostream& operator<<(std::ostream& os, Color c) {
    return os << fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

void PrintTo(Color c, std::ostream* os) {
    *os << fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

} // namespace pelto
