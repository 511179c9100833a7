#include "Lib/Device/TimeValidateHandle.h"

#include "Lib/Extensions/ActionExtensions.h"

#include <utility>

namespace pelto {

TimeValidateHandle::TimeValidateHandle(std::function<void()> action)
    : removeAction(action ? std::move(action) : ActionExtensions::EmptyAction()) {}

void TimeValidateHandle::Remove() {
    // Swapped out before the call, so a callback that removes again does nothing.
    std::function<void()> action = std::exchange(removeAction, ActionExtensions::EmptyAction());
    action();
}

} // namespace pelto
