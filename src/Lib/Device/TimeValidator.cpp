/*
 * Compares the device clock with network time and tells everyone waiting for the verdict.
 * BeginTimeValidation starts a routine that makes up to Rounds NtpRequest exchanges, with growing
 * time-outs. It ends in OnNetworkTime or OnAllRoundsFailed, which set state and result and then
 * call Answer to empty callbackList. While state is Requesting, callers are queued; otherwise they
 * get the stored result at once.
 */
#include "Lib/Device/TimeValidator.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/UtcTime.h"
#include "Engine/Net/Network.h"
#include "Lib/Device/NtpRequest.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelto {

void TimeValidator::Awake() {
    validationRoutine = BeginTimeValidation();
}

void TimeValidator::OnApplicationPause(bool paused) {
    if (paused) {
        // An exchange already under way runs on; its answer is still taken.
        TimedCallExtensions::SafeStopRoutine(*this, validationRoutine);
        // From now until the next check ends, new callers are queued instead of being given the
        // result from before the pause.
        state = TimeValidateState::Requesting;
    } else {
        validationRoutine = BeginTimeValidation();
    }
}

std::shared_ptr<TimeValidateHandle> TimeValidator::TimeValidation(Callback callback) {
    if (!callback) {
        throw std::invalid_argument("TimeValidation needs a callback");
    }
    if (state != TimeValidateState::Requesting) {
        callback(result);
        return nullptr;
    }
    // Entries are found by number, not position, because removing one shifts those behind it.
    const int id = nextCallbackId_++;
    callbackList.push_back({id, std::move(callback)});
    const Ref<TimeValidator> self(this);
    return std::make_shared<TimeValidateHandle>([self, id] {
        // The handle may outlive the validator, so the reference is tested before the list is
        // touched.
        if (TimeValidator* validator = self.Get()) {
            std::erase_if(validator->callbackList, [id](const WaitingCallback& w) { return w.id == id; });
        }
    });
}

RoutineHandle TimeValidator::BeginTimeValidation() {
    if (!Network::IsInternetReachable()) {
        state = TimeValidateState::Failed;
        result = TimeValidationResult::OffLine;
        Log::Info("time validation: offline");
        return nullptr;
    }
    return StartRoutine(
        TimeValidation([this](int64_t t) { OnNetworkTime(t); }, [this] { OnAllRoundsFailed(); }));
}

Routine TimeValidator::TimeValidation(std::function<void(int64_t)> succeededCallback,
                                      std::function<void()> failedCallback) {
    auto waiting = std::make_shared<bool>(true);
    int attemptsLeft = Rounds;
    int64_t roundTimeout = timeout;
    // With the defaults the rounds use 3000, 15000 and 75000 ms per server. The fourth pass finds
    // no attempts left and reports failure; an answer clears the shared flag and ends the loop
    // without that.
    while (*waiting) {
        if (attemptsLeft <= 0) {
            failedCallback();
            co_return;
        }
        auto request = std::make_shared<NtpRequest>();
        std::function<void(int64_t)> onTime = [waiting, succeededCallback](int64_t t) {
            *waiting = false;
            succeededCallback(t);
        };
        const RoutineHandle round = request->GetNetworkTime(*this, onTime, ActionExtensions::EmptyAction(),
                                                            static_cast<int>(roundTimeout));
        co_await WaitFor(round);
        --attemptsLeft;
        // Multiplied in 64 bits and capped at the largest int, so the cast above cannot overflow.
        roundTimeout = std::min<int64_t>(roundTimeout * TimeoutGrowth, std::numeric_limits<int>::max());
    }
}

void TimeValidator::OnNetworkTime(int64_t networkTime) {
    const int64_t now = UtcTime::NowTicks();
    const double offsetSeconds =
        static_cast<double>(networkTime - now) / static_cast<double>(UtcTime::TicksPerSecond);
    lastOffsetSeconds = offsetSeconds;
    const double minutes = std::abs(offsetSeconds) / 60.0;
    // With a boundary of 5, an offset of exactly 300 s still succeeds. If the device shows 12:00
    // and the network 11:50, the offset is -600 s, or 10 minutes, and the result is
    // HardwareTimeShiftLater.
    if (minutes <= boundaryMinutes) {
        state = TimeValidateState::Succeeded;
        result = TimeValidationResult::Success;
    } else {
        state = TimeValidateState::Failed;
        result = networkTime < now ? TimeValidationResult::HardwareTimeShiftLater
                                   : TimeValidationResult::HardwareTimeShiftFaster;
    }
    Log::Infof("time validation: {} (network minus device {:.3f} s)", ToString(result), offsetSeconds);
    // Comes last because a callback may call TimeValidation again, which reads the state and
    // result set above.
    Answer();
}

void TimeValidator::OnAllRoundsFailed() {
    state = TimeValidateState::Failed;
    result = TimeValidationResult::TimeOut;
    Log::Info("time validation: TimeOut");
    Answer();
}

void TimeValidator::Answer() {
    // Emptied first: a callback may register again, and is then answered at once.
    std::vector<WaitingCallback> waiting = std::move(callbackList);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    callbackList.clear();
    for (const WaitingCallback& w : waiting) {
        w.callback(result);
    }
}

} // namespace pelto
