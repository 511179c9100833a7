#pragma once

#include "Lib/Device/TimeValidateHandle.h"

#include <memory>

namespace pelto {

struct TimeValidateHandleExtensions {
    // Removes the handle's callback; a null handle (the validator had answered already) does nothing.
    static void StopWaiting(TimeValidateHandle* handle);
    static void StopWaiting(const std::shared_ptr<TimeValidateHandle>& handle) { StopWaiting(handle.get()); }
};

} // namespace pelto
