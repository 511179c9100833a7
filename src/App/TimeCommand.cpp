/*
 * Runs one network time check and reports it as a JSON line and an exit code. The server list and
 * the forced network state are resolved first, so bad input returns 2 before an engine exists.
 * Then a TimeValidator is created and frames run until it leaves the Requesting state or a signal
 * sets `stopAsked`, the one thing the signal handler and the loop share.
 */
#include "App/TimeCommand.h"

#include "App/TimeServers.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Net/Network.h"
#include "Lib/Device/TimeValidator.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace pelto {

namespace {

// Atomic because a signal can arrive at any point in the loop. The handler does nothing but set
// it; the loop sees it at its next test, after the current frame and sleep.
std::atomic<bool> stopAsked{false};

extern "C" void OnStop(int) {
    stopAsked = true;
}

} // namespace

int RunTimeCommand(const std::optional<std::string>& servers, int timeoutMs, std::ostream& out,
                   std::ostream& err) {
    std::vector<std::string> list;
    std::optional<bool> reachable;
    try {
        list = ResolveTimeServers(servers, true);
        reachable = ForcedInternetReachable();
    } catch (const std::invalid_argument& e) {
        err << "pelto: " << e.what() << "\n";
        return 2;
    }
    if (list.empty()) {
        // Three rounds of waiting on nobody would only end in TimeOut.
        err << "pelto: time needs a time server to ask (--servers or PELTO_TIME_SERVERS names none)\n";
        return 2;
    }
    // Only the answer on stdout.
    Log::SetConsoleLevel(LogLevel::Warning);
    EngineOptions options;
    // Frames follow the wall clock: the time-outs are real milliseconds.
    options.fixedFrameSeconds = 0;
    Engine engine(options);
    // Both network settings are in place before the validator is created, so its check cannot
    // begin with others.
    Network::SetTimeServers(list);
    Network::SetInternetReachable(reachable);

    TimeValidator* validator = nullptr;
    {
        ConstructionScope construction(engine);
        validator = &SceneObject::Create("TimeValidator").AddComponent<TimeValidator>();
        validator->timeout = timeoutMs;
    }
    // Cleared before the handlers are installed: a stop left from an earlier call does not end
    // this one, and a signal caught from here on is not wiped.
    stopAsked = false;
    auto previousInt = std::signal(SIGINT, OnStop);
    auto previousTerm = std::signal(SIGTERM, OnStop);
    // The worker does the waiting; the frames only poll it, a few hundred times a second at most.
    while (validator->state == TimeValidateState::Requesting && !stopAsked) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The former handlers return before any result is written, so a later Ctrl+C acts as it did
    // before the call.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // Still requesting after the loop means a signal ended it. A result that arrived in the same
    // pass as the signal is reported as usual.
    if (validator->state == TimeValidateState::Requesting) {
        err << "pelto: the time check was stopped before it ended\n";
        return 1;
    }
    nlohmann::ordered_json answer;
    answer["result"] = ToString(validator->result);
    if (validator->lastOffsetSeconds) {
        // Rounded to milliseconds: 1.23456 becomes 1234.56, then 1235, then 1.235.
        answer["offsetSeconds"] = std::round(*validator->lastOffsetSeconds * 1000) / 1000;
    }
    out << answer.dump() << std::endl;
    return validator->result == TimeValidationResult::Success ? 0 : 1;
}

} // namespace pelto
