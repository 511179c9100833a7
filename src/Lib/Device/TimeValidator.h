#pragma once

#include "Engine/Core/Routine.h"
#include "Lib/Device/TimeValidateHandle.h"
#include "Lib/Device/TimeValidateState.h"
#include "Lib/Device/TimeValidationResult.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pelto {

// Checks the device clock against network time, so that rules based on time can refuse a clock the
// player has moved. A check starts when the component is created and again each time the game
// comes back from the background; callers wait for its answer through TimeValidation.
class TimeValidator : public SceneSingleton<TimeValidator> {
public:
    using Callback = std::function<void(TimeValidationResult)>;
    struct WaitingCallback {
        int id;
        Callback callback;
    };

    static constexpr int Rounds = 3;
    static constexpr int TimeoutGrowth = 5;

    // Largest accepted difference between the clocks, in minutes.
    float boundaryMinutes = 5;
    TimeValidateState state = TimeValidateState::Requesting;
    // Callers waiting for the current check, in the order they came.
    std::vector<WaitingCallback> callbackList;
    // Outcome of the last finished check.
    TimeValidationResult result = TimeValidationResult::Success;
    RoutineHandle validationRoutine;
    // The first round's per-server time-out in milliseconds; each later round waits TimeoutGrowth
    // times longer. Set before the component wakes to change the first check.
    int timeout = 3000;

    // Once the check has finished: calls `callback` with the result before returning, and returns
    // null. Otherwise keeps it until the check ends and returns a handle that takes it back.
    std::shared_ptr<TimeValidateHandle> TimeValidation(Callback callback);
    // Starts a check; null when the device is offline (the result is then OffLine at once, and no
    // waiting caller is called).
    RoutineHandle BeginTimeValidation();

    // Network time minus device time in seconds, from the last answer a server gave.
    std::optional<double> lastOffsetSeconds;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    Routine TimeValidation(std::function<void(int64_t)> succeededCallback,
                           std::function<void()> failedCallback);
    void OnNetworkTime(int64_t networkTime);
    void OnAllRoundsFailed();
    void Answer();

    int nextCallbackId_ = 1;
};

} // namespace pelto
