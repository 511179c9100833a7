#pragma once

namespace pelto {

struct BoolExtensions {
    static constexpr int ToInt(bool b) { return b ? 1 : 0; }
    // A sign from a flag: 1 for true, -1 for false.
    static constexpr int ToIntPlusMinus(bool b) { return b ? 1 : -1; }
};

} // namespace pelto
