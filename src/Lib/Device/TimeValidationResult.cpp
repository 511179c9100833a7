/*
 * Gives each outcome of a clock check a fixed name, used in log lines.
 */
#include "Lib/Device/TimeValidationResult.h"

namespace pelto {

std::string ToString(TimeValidationResult result) {
    // Without a default case, a compiler can warn about a member that has no name here.
    switch (result) {
    case TimeValidationResult::Success:
        return "Success";
    case TimeValidationResult::OffLine:
        return "OffLine";
    case TimeValidationResult::TimeOut:
        return "TimeOut";
    case TimeValidationResult::HardwareTimeShiftFaster:
        return "HardwareTimeShiftFaster";
    case TimeValidationResult::HardwareTimeShiftLater:
        return "HardwareTimeShiftLater";
    }
    return "Unknown";
}

} // namespace pelto
