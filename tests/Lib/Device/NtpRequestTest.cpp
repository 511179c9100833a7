/*
 * Tests an NTP client first as plain packet arithmetic, then as a running request against an
 * answering server and servers that stay silent. In the fixture tests To sets the server list, Ask
 * starts the request and routes both callbacks into an Outcome, and StepUntil runs frames until
 * that Outcome has ended. A routine waits on the engine's frames while a worker thread does the
 * network exchange, so a test has to step the engine before it looks for an answer. Elapsed time,
 * packets received and thread counts show that time-outs run in full and that no worker is left
 * behind.
 */
#include "Lib/Device/NtpRequest.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/UtcTime.h"
#include "Engine/Net/UdpSocket.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Support/NetworkTimeFixture.h"
#include "Support/SilentServer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace pelto {
namespace {

using Clock = std::chrono::steady_clock;

struct Owner : Behaviour {};

// Where a request's answer went.
struct Outcome {
    // Stays empty until the success callback runs, so a time and a failure can be told apart and
    // both can be checked for.
    std::optional<int64_t> time;
    // A count rather than a flag, so that a failure reported twice would show.
    int failures = 0;
    bool Ended() const { return time || failures > 0; }
};

class NtpRequestTest : public test::NetworkTimeFixture {
protected:
    Owner& MakeOwner() { return SceneObject::Create("Owner").AddComponent<Owner>(); }

    // A request to `servers`, answered into `outcome`.
    RoutineHandle Ask(NtpRequest& request, Owner& owner, Outcome& outcome, int timeout) {
        // Both callbacks hold `outcome` by reference, so it has to outlive the routine or at least
        // the last frame in which the routine can call back.
        return request.GetNetworkTime(
            owner, [&outcome](int64_t t) { outcome.time = t; }, [&outcome] { ++outcome.failures; }, timeout);
    }

    static std::shared_ptr<NtpRequest> To(std::vector<std::string> servers) {
        auto request = std::make_shared<NtpRequest>();
        request->NTP_SERVER = std::move(servers);
        return request;
    }
};

// Writes the two halves of the transmit timestamp into an otherwise untouched request packet, most
// significant byte first: seconds in bytes 40 to 43, fraction in 44 to 47.
std::array<uint8_t, NtpRequest::PacketSize> WithTransmit(uint32_t seconds, uint32_t fraction) {
    auto packet = NtpRequest::RequestPacket();
    for (int i = 0; i < 4; ++i) {
        // The shift runs 24, 16, 8, 0. For 2,208,988,800, which is 0x83AA7E80, the bytes become
        // 83, AA, 7E, 80.
        packet[static_cast<size_t>(40 + i)] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
        packet[static_cast<size_t>(44 + i)] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
    }
    return packet;
}

TEST(NtpRequestPacketTest, TheRequestIsAClientModeVersionThreePacketOfZeros) {
    const auto packet = NtpRequest::RequestPacket();
    // 0x1B is 00 011 011 in binary: leap indicator 0, version 3, mode 3 for a client.
    EXPECT_EQ(packet[0], 0x1B);
    for (size_t i = 1; i < packet.size(); ++i) {
        EXPECT_EQ(packet[i], 0) << "byte " << i;
    }
}

TEST(NtpRequestPacketTest, TheTransmitTimestampBecomesMillisecondsSince1900) {
    // Ticks in one millisecond; a tick is 100 ns.
    constexpr int64_t Ms = 10'000;
    // The fraction counts in units of 1/2^32 second. 0x80000000 is exactly half, so 500 ms, while
    // 0xFFFFFFFF comes to 999.9999 ms and must be cut to 999, not rounded up to a full second.
    // Seconds and fraction both zero give MinDateTime instead of the epoch itself.
    struct Case {
        uint32_t seconds;
        uint32_t fraction;
        int64_t expected;
        const char* what;
    } cases[] = {
        {1, 0, NtpRequest::NtpEpochTicks + 1000 * Ms, "one second"},
        {0, 0x80000000u, NtpRequest::NtpEpochTicks + 500 * Ms, "half a second"},
        {0, 0xFFFFFFFFu, NtpRequest::NtpEpochTicks + 999 * Ms, "fractions are cut to whole milliseconds"},
        {2'208'988'800u, 0, UtcTime::UnixEpochTicks, "1970-01-01"},
        {0xFFFFFFFFu, 0, NtpRequest::NtpEpochTicks + int64_t{0xFFFFFFFF} * 1000 * Ms, "the largest second"},
        {0, 0, NtpRequest::MinDateTime, "zero is no time at all"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NtpRequest::TransmitTime(WithTransmit(c.seconds, c.fraction)), c.expected) << c.what;
    }
}

TEST(NtpRequestPacketTest, AShortAnswerIsReadFromWhatTheBufferHolds) {
    // An answer that stopped after byte 43: the fraction is the request's zeros.
    auto buffer = NtpRequest::RequestPacket();
    const auto full = WithTransmit(3'900'000'000u, 0x40000000u);
    // Copies bytes 0 to 43, so the seconds arrive but the fraction does not. The source fraction
    // 0x40000000 would add 250 ms, which makes a wrongly copied or misread fraction visible in the
    // result.
    std::copy(full.begin(), full.begin() + 44, buffer.begin());
    EXPECT_EQ(NtpRequest::TransmitTime(buffer),
              NtpRequest::NtpEpochTicks + int64_t{3'900'000'000} * 10'000'000);
}

TEST_F(NtpRequestTest, AnswersWithTheServersTimeAndTakesNoSecondRequestWhileOneRuns) {
    Owner& owner = MakeOwner();
    auto request = To({Chrony().server()});
    Outcome outcome;
    const RoutineHandle routine = Ask(*request, owner, outcome, 5000);
    ASSERT_FALSE(routine.IsNull());
    EXPECT_TRUE(request->threadRunning);
    Outcome second;
    // A refused request returns a null handle and, as the last check of this test shows, calls
    // neither of its callbacks.
    EXPECT_TRUE(Ask(*request, owner, second, 5000).IsNull()) << "one at a time";

    ASSERT_TRUE(StepUntil([&] { return outcome.Ended(); }));
    ASSERT_TRUE(outcome.time) << chrony->log();
    EXPECT_EQ(outcome.failures, 0);
    // The server keeps this machine's clock.
    EXPECT_NEAR(static_cast<double>(*outcome.time - UtcTime::NowTicks()) / UtcTime::TicksPerSecond, 0.0, 2.0);
    // The request keeps the same value it handed to the callback, so both ways of reading the
    // answer have to agree.
    EXPECT_EQ(request->ntpDateTime.load(), *outcome.time);
    EXPECT_FALSE(request->threadRunning);
    EXPECT_FALSE(request->thread.joinable()) << "the worker was joined";
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_FALSE(second.Ended());
}

TEST_F(NtpRequestTest, ASilentFirstServerIsLeftAfterItsTimeOutAndTheSecondAnswers) {
    test::SilentServer silent;
    Owner& owner = MakeOwner();
    auto request = To({silent.server(), Chrony().server()});
    Outcome outcome;
    constexpr int Timeout = 300;
    const auto start = Clock::now();
    // The silent server comes first in the list, so the answer can only come after the move to the
    // second one.
    Ask(*request, owner, outcome, Timeout);
    ASSERT_TRUE(StepUntil([&] { return outcome.Ended(); }));
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(outcome.time) << chrony->log();
    EXPECT_EQ(request->retryCount, 1);
    EXPECT_GE(waited, Timeout / 1000.0) << "the first server had its whole time-out";
    const auto received = silent.Received();
    // One datagram means the silent server was not asked again within its time-out. Its size and
    // first byte show that the packet sent is the one RequestPacket builds.
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].size(), NtpRequest::PacketSize);
    EXPECT_EQ(received[0][0], 0x1B);
}

TEST_F(NtpRequestTest, WhenNoServerAnswersEachHasItsTimeOutAndTheFailureIsCalledOnce) {
    test::SilentServer first;
    test::SilentServer second;
    Owner& owner = MakeOwner();
    auto request = To({first.server(), second.server()});
    Outcome outcome;
    constexpr int Timeout = 100;
    const auto start = Clock::now();
    Ask(*request, owner, outcome, Timeout);
    ASSERT_TRUE(StepUntil([&] { return outcome.Ended(); }));
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(outcome.time);
    // Two servers at 100 ms each: 2 * 100 / 1000.0 is 0.2 seconds at the least.
    EXPECT_GE(waited, 2 * Timeout / 1000.0);
    EXPECT_EQ(first.Received().size(), 1u);
    EXPECT_EQ(second.Received().size(), 1u);
    EXPECT_EQ(request->ntpDateTime.load(), NtpRequest::MinDateTime);
    // Runs a few frames past the end, since a second failure call could only show up in a later
    // frame.
    Step(3);
    EXPECT_EQ(outcome.failures, 1) << "and never again";
}

TEST_F(NtpRequestTest, AnAnswerWithoutATransmitTimeIsNoTimeAndTheWaitRunsIntoItsTimeOut) {
    // Whole and cut-short answers that carry back only the request's zeros where the time belongs.
    for (const size_t replyBytes : {NtpRequest::PacketSize, size_t{40}, size_t{1}}) {
        SCOPED_TRACE(replyBytes);
        test::SilentServer echo(replyBytes);
        Owner& owner = MakeOwner();
        auto request = To({echo.server()});
        Outcome outcome;
        Ask(*request, owner, outcome, 150);
        ASSERT_TRUE(StepUntil([&] { return outcome.Ended(); }));
        EXPECT_EQ(echo.Received().size(), 1u) << "it was asked and answered";
        EXPECT_FALSE(outcome.time);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(request->ntpDateTime.load(), NtpRequest::MinDateTime);
    }
}

TEST_F(NtpRequestTest, AServerThatRefusesCostsTheWholeTimeOutAllTheSame) {
    // A free port with nothing behind it: the worker ends at once, the wait does not.
    std::string refused;
    {
        UdpSocket probe;
        // Port 0 lets the system pick a free port on 127.0.0.1. The inner block ends the probe's
        // life before the request is made, so nothing is listening there any more.
        probe.Bind({0x7F000001, 0});
        refused = "127.0.0.1:" + std::to_string(probe.LocalEndpoint().port);
    }
    Owner& owner = MakeOwner();
    auto request = To({refused});
    Outcome outcome;
    constexpr int Timeout = 150;
    const auto start = Clock::now();
    Ask(*request, owner, outcome, Timeout);
    ASSERT_TRUE(StepUntil([&] { return outcome.Ended(); }));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), Timeout / 1000.0);
}

TEST_F(NtpRequestTest, QuittingDuringARequestEndsItAtOnceAndLeavesNoThread) {
    test::SilentServer silent;
    // Counted after the silent server exists, so that whatever threads it runs belong to the
    // baseline and the difference is the request's worker alone.
    const int threadsBefore = ThreadCount();
    Outcome outcome;
    {
        Owner& owner = MakeOwner();
        auto request = To({silent.server()});
        Ask(*request, owner, outcome, 60'000);
        // Waits for the packet to arrive, which proves the worker is running and past its send
        // before the engine is taken down.
        ASSERT_TRUE(StepUntil([&] { return silent.Received().size() == 1; }));
        EXPECT_EQ(ThreadCount(), threadsBefore + 1) << "the worker waits for its answer";
    }
    const auto start = Clock::now();
    // The test has already dropped its own reference to the request when the block closed, so
    // ending the worker cannot depend on the test still holding it.
    engine.reset();
    // Far below the minute the request would otherwise have waited.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 30.0);
    EXPECT_EQ(ThreadCountOnceItIs(threadsBefore), threadsBefore);
    EXPECT_FALSE(outcome.Ended()) << "no callback once its owner is gone";
}

TEST_F(NtpRequestTest, StoppingTheWaitFromOutsideEndsTheWorkerToo) {
    test::SilentServer silent;
    const int threadsBefore = ThreadCount();
    Owner& owner = MakeOwner();
    auto request = To({silent.server()});
    Outcome outcome;
    RoutineHandle wait = Ask(*request, owner, outcome, 60'000);
    ASSERT_TRUE(StepUntil([&] { return silent.Received().size() == 1; }));
    wait.Stop();
    // One frame runs between stopping the routine and checking the worker, so the worker has to be
    // joined by the end of that frame.
    Step();
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_FALSE(request->thread.joinable());
    EXPECT_EQ(ThreadCountOnceItIs(threadsBefore), threadsBefore);
    EXPECT_FALSE(outcome.Ended());
}

TEST_F(NtpRequestTest, ARequestWithNoServerSendsNothingAndFailsAfterItsTimeOut) {
    Owner& owner = MakeOwner();
    auto request = To({});
    Outcome outcome;
    // The counter is static and may already hold sends from elsewhere, so the test compares it
    // with its earlier value instead of with zero.
    const uint64_t sentBefore = UdpSocket::SentCount();
    Ask(*request, owner, outcome, 20);
    ASSERT_TRUE(StepUntil([&] { return outcome.Ended(); }));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(UdpSocket::SentCount(), sentBefore);
}

} // namespace
} // namespace pelto
