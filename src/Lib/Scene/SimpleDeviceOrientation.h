#pragma once

namespace pelto {

// An orientation reduced to upright or sideways.
enum class SimpleDeviceOrientation {
    Unkown = 0,
    Portrait = 1,
    Landscape = 2,
};

} // namespace pelto
