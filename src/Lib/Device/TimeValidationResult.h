#pragma once

#include <string>

namespace pelto {

// How a check of the device clock against network time ended.
enum class TimeValidationResult {
    // The clocks differ by at most the validator's boundary.
    Success = 0,
    // The device has no internet connection.
    OffLine = 1,
    // No server answered in any round.
    TimeOut = 2,
    // The device clock is behind network time by more than the boundary.
    HardwareTimeShiftFaster = 3,
    // The device clock is ahead of network time by more than the boundary.
    HardwareTimeShiftLater = 4,
};

// The member's name; "Unknown" for a value outside the list.
std::string ToString(TimeValidationResult result);

} // namespace pelto
