#pragma once

namespace pelto {

// Where the validator's current check stands.
enum class TimeValidateState {
    Requesting = 0,
    Succeeded = 1,
    Failed = 2,
};

} // namespace pelto
