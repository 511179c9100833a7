#pragma once

#include "Engine/Math/Color.h"

#include <string_view>

namespace pelto {

struct ColorUtility {
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal digits in either case; a short form
    // doubles each digit; alpha is opaque when left out) or one of the engine's colour names in any
    // case: red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey,
    // black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta. On failure `color` is
    // set to (0, 0, 0, 0) and false returned.
    static bool TryParseHtmlString(std::string_view htmlString, Color& color);
};

} // namespace pelto
