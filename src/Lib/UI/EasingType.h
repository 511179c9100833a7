#pragma once

namespace pelto {

// How a tween component's progress reaches its value: as it is, or eased in and out (3t² - 2t³).
enum class EasingType { Linear = 0, Smooth = 1 };

} // namespace pelto
