#pragma once

#include <functional>

namespace pelto {

// What a caller waiting for the validator's answer holds to stop waiting.
class TimeValidateHandle {
public:
    explicit TimeValidateHandle(std::function<void()> removeAction);

    std::function<void()> removeAction;

    // Takes the caller's callback out of the waiting list; only the first call has an effect.
    void Remove();
};

} // namespace pelto
