/*
 * Lets callers drop a waiting callback without checking for null.
 */
#include "Lib/Device/TimeValidateHandleExtensions.h"

namespace pelto {

void TimeValidateHandleExtensions::StopWaiting(TimeValidateHandle* handle) {
    if (handle) {
        handle->Remove();
    }
}

} // namespace pelto
