#pragma once

#include "Engine/Core/UtcTime.h"
#include "Engine/Net/Network.h"
#include "Support/ChronyServer.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace pelto::test {

// A headless engine beside a real SNTP server on loopback. The engine asks no server unless a test
// names one, and counts as online unless a test says otherwise; the device clock's shift is undone
// after each test.
class NetworkTimeFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Network::SetInternetReachable(true);
    }
    void TearDown() override {
        UtcTime::SetShiftForTesting(0);
        EngineFixture::TearDown();
    }

    // Started on first use; a machine without chronyd fails the test with the reason.
    ChronyServer& Chrony() {
        if (!chrony) {
            chrony = std::make_unique<ChronyServer>();
        }
        return *chrony;
    }

    // Steps frames, resting a millisecond between them (the time-outs are real milliseconds), until
    // `done` holds; false when it still does not after `wallSeconds`.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Threads of this process now.
    static int ThreadCount() {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            ++n;
        }
        return n;
    }

    // The thread count once it has come down to `expected`, or as it is after two seconds. A joined
    // thread can stay listed for a moment after the join returns: the kernel lets the joiner go
    // before it removes the thread from the process's list.
    static int ThreadCountOnceItIs(int expected) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int n = ThreadCount();
        while (n != expected && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            n = ThreadCount();
        }
        return n;
    }

    static constexpr int64_t Minutes(double m) {
        return static_cast<int64_t>(m * 60 * static_cast<double>(UtcTime::TicksPerSecond));
    }

    std::unique_ptr<ChronyServer> chrony;
};

} // namespace pelto::test
