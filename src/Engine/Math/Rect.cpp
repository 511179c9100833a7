/*
 * Prints a rectangle's four fields as text rounded to two decimals; the stored values keep their
 * precision.
 */
#include "Engine/Math/Rect.h"

#include <fmt/format.h>

namespace pelto {

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width,
                             r.height);
}

} // namespace pelto
