/*
 * Tests judging the device clock against network time, and how callers are told the outcome. A
 * validator starts checking without being asked, goes through its servers in rounds, and moves
 * from Requesting to Succeeded or Failed. Callers that arrive before the answer are put in a
 * callback list and get a handle to leave it; later ones are called at once. The tests shift the
 * device clock, swap the servers or cut the network, then step frames through Finish until the
 * state changes. Pausing the application puts the check back to its beginning, and resuming starts
 * a new one.
 */
#include "Lib/Device/TimeValidator.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/UtcTime.h"
#include "Engine/Net/Network.h"
#include "Engine/Net/UdpSocket.h"
#include "Lib/Device/TimeValidateHandleExtensions.h"
#include "Support/NetworkTimeFixture.h"
#include "Support/SilentServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelto {
namespace {

class TimeValidatorTest : public test::NetworkTimeFixture {
protected:
    // A validator asking `servers`, its first round waiting `timeout` ms per server.
    TimeValidator& Make(std::vector<std::string> servers, int timeout = 3000) {
        // The servers are set before the component exists, because the check begins on its own.
        Network::SetTimeServers(std::move(servers));
        ConstructionScope construction(E());
        TimeValidator& v = SceneObject::Create("TimeValidator").AddComponent<TimeValidator>();
        // Assigned while the construction scope is still open, so that the first round already
        // uses this value. The offline test finds a result before any frame, so waiting until
        // after Make would be too late.
        v.timeout = timeout;
        return v;
    }

    bool Finish(TimeValidator& v) {
        return StepUntil([&] { return v.state != TimeValidateState::Requesting; });
    }
};

TEST_F(TimeValidatorTest, TheDeviceClockIsJudgedAgainstNetworkTimeByTheBoundary) {
    // Cases on both sides of the limit, 4 and 6 minutes in each direction. Four minutes either way
    // still passes; at six, a device clock that is behind gives HardwareTimeShiftFaster and one
    // that is ahead gives HardwareTimeShiftLater.
    struct Case {
        double deviceMinutesAhead;
        TimeValidationResult expected;
        TimeValidateState state;
    } cases[] = {
        {-4, TimeValidationResult::Success, TimeValidateState::Succeeded},
        {-6, TimeValidationResult::HardwareTimeShiftFaster, TimeValidateState::Failed},
        {6, TimeValidationResult::HardwareTimeShiftLater, TimeValidateState::Failed},
        {4, TimeValidationResult::Success, TimeValidateState::Succeeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceMinutesAhead);
        // Each case boots a fresh engine, so no validator or result is carried over. Reachability
        // and the clock shift are set again after that and before the validator is made.
        Boot(EngineOptions{});
        Network::SetInternetReachable(true);
        UtcTime::SetShiftForTesting(Minutes(c.deviceMinutesAhead));
        TimeValidator& v = Make({Chrony().server()});
        std::vector<TimeValidationResult> heard;
        // The loopback server may answer before the validator's first frame is over, and then the
        // caller hears at once with no handle; either way it hears exactly once.
        [[maybe_unused]] const auto handle =
            v.TimeValidation([&](TimeValidationResult r) { heard.push_back(r); });
        ASSERT_TRUE(Finish(v));
        EXPECT_EQ(v.result, c.expected) << ToString(v.result);
        EXPECT_EQ(v.state, c.state);
        EXPECT_EQ(heard, std::vector<TimeValidationResult>{c.expected});
        EXPECT_TRUE(v.callbackList.empty());
        ASSERT_TRUE(v.lastOffsetSeconds);
        // The offset is network time minus device time. A device 6 minutes ahead gives about -360
        // seconds and one 4 minutes behind about +240.
        EXPECT_NEAR(*v.lastOffsetSeconds, -c.deviceMinutesAhead * 60, 2.0);
    }
}

TEST_F(TimeValidatorTest, ASilentFirstServerStillGivesANormalResultFromTheSecond) {
    test::SilentServer silent;
    // The shift makes the expected result a specific one, so it can only come from a real
    // comparison with the second server's time.
    UtcTime::SetShiftForTesting(Minutes(-6));
    TimeValidator& v = Make({silent.server(), Chrony().server()}, 200);
    ASSERT_TRUE(Finish(v));
    EXPECT_EQ(v.result, TimeValidationResult::HardwareTimeShiftFaster);
    EXPECT_EQ(silent.Received().size(), 1u);
}

TEST_F(TimeValidatorTest, NoServerAnsweringInThreeRoundsGivesTimeOutToEveryWaitingCaller) {
    test::SilentServer silent;
    // Rounds long enough that a loaded machine still sends each request inside its round.
    TimeValidator& v = Make({silent.server()}, 100);
    std::vector<int> order;
    v.TimeValidation([&](TimeValidationResult r) {
        EXPECT_EQ(r, TimeValidationResult::TimeOut);
        order.push_back(1);
    });
    v.TimeValidation([&](TimeValidationResult) { order.push_back(2); });
    ASSERT_TRUE(Finish(v));
    EXPECT_EQ(v.result, TimeValidationResult::TimeOut);
    EXPECT_EQ(v.state, TimeValidateState::Failed);
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "in the order they came";
    // One request per round: 100, 500 and 2500 ms.
    EXPECT_EQ(silent.Received().size(), 3u);
    // No answer came, so there is no offset to report; the empty value keeps this apart from an
    // offset of zero.
    EXPECT_FALSE(v.lastOffsetSeconds);
}

TEST_F(TimeValidatorTest, OfflineAtStartIsOffLineAtOnceWithNoPacketSent) {
    Network::SetInternetReachable(false);
    const std::string server = Chrony().server(); // an answering server, were it asked
    // Taken after the server is up and before the validator is made, so that any packet the
    // validator sends would change the count.
    const uint64_t sentBefore = UdpSocket::SentCount();
    TimeValidator& v = Make({server});
    EXPECT_EQ(v.state, TimeValidateState::Failed) << "before any frame";
    EXPECT_EQ(v.result, TimeValidationResult::OffLine);
    EXPECT_TRUE(v.validationRoutine.IsNull());
    // Gives a check that started late 30 frames in which to show itself as a packet or a running
    // routine.
    Step(30);
    EXPECT_EQ(UdpSocket::SentCount(), sentBefore);
    EXPECT_EQ(v.RunningRoutineCount(), 0);
}

TEST_F(TimeValidatorTest, ACallerAfterTheAnswerIsCalledAtOnceAndGetsNoHandle) {
    TimeValidator& v = Make({Chrony().server()});
    ASSERT_TRUE(Finish(v));
    std::vector<TimeValidationResult> heard;
    const auto handle = v.TimeValidation([&](TimeValidationResult r) { heard.push_back(r); });
    EXPECT_EQ(handle, nullptr);
    // No frame has run since the call, so the callback was made inside TimeValidation itself.
    EXPECT_EQ(heard, std::vector<TimeValidationResult>{TimeValidationResult::Success});
    EXPECT_TRUE(v.callbackList.empty());
    TimeValidateHandleExtensions::StopWaiting(handle); // a null handle does nothing
}

TEST_F(TimeValidatorTest, RemovingTwiceTakesTheCallbackOutOnce) {
    TimeValidator& v = Make({Chrony().server()});
    std::vector<int> called;
    const auto first = v.TimeValidation([&](TimeValidationResult) { called.push_back(1); });
    const auto second = v.TimeValidation([&](TimeValidationResult) { called.push_back(2); });
    const auto third = v.TimeValidation([&](TimeValidationResult) { called.push_back(3); });
    ASSERT_NE(first, nullptr);
    first->Remove();
    // Removing again, here and through StopWaiting, must do nothing. If removal went by position
    // instead of by entry, the second or third caller would be lost.
    first->Remove();
    TimeValidateHandleExtensions::StopWaiting(first);
    EXPECT_EQ(v.callbackList.size(), 2u) << "the other two stay";
    TimeValidateHandleExtensions::StopWaiting(third);
    ASSERT_TRUE(Finish(v));
    EXPECT_EQ(called, std::vector<int>{2});
    second->Remove(); // after the answer: nothing left to take out
    EXPECT_TRUE(v.callbackList.empty());
}

TEST_F(TimeValidatorTest, GoingToTheBackgroundStartsOverAndTheReturnChecksAgain) {
    test::SilentServer silent;
    // With a minute per server the first round cannot end by itself during the test, so what stops
    // it below is the pause.
    TimeValidator& v = Make({silent.server()}, 60'000);
    std::vector<TimeValidationResult> heard;
    v.TimeValidation([&](TimeValidationResult r) { heard.push_back(r); });
    ASSERT_TRUE(StepUntil([&] { return silent.Received().size() == 1; }));
    // A copy of the handle, because the validator's own field is replaced when a new check starts
    // after the return.
    const RoutineHandle first = v.validationRoutine;

    E().SetApplicationPaused(true);
    EXPECT_FALSE(first.IsRunning()) << "the check stops";
    EXPECT_EQ(v.state, TimeValidateState::Requesting);
    EXPECT_EQ(v.callbackList.size(), 1u) << "callers keep waiting";

    // Back, now with an answering server: the new check answers the caller that waited.
    UtcTime::SetShiftForTesting(Minutes(6));
    // The new server list is in place before the application resumes, since resuming starts the
    // next check at once. The shifted clock gives that check a result other than plain success.
    Network::SetTimeServers({Chrony().server()});
    E().SetApplicationPaused(false);
    EXPECT_FALSE(v.validationRoutine.IsNull());
    EXPECT_NE(v.validationRoutine, first);
    ASSERT_TRUE(Finish(v));
    EXPECT_EQ(v.result, TimeValidationResult::HardwareTimeShiftLater);
    EXPECT_EQ(heard, std::vector<TimeValidationResult>{TimeValidationResult::HardwareTimeShiftLater});
}

TEST_F(TimeValidatorTest, OfflineOnReturnFromTheBackgroundIsOffLineWithoutCallingTheWaiting) {
    // With no servers and a minute to wait, the first check can neither succeed nor time out
    // before the pause.
    TimeValidator& v = Make({}, 60'000);
    std::vector<TimeValidationResult> heard;
    v.TimeValidation([&](TimeValidationResult r) { heard.push_back(r); });
    E().SetApplicationPaused(true);
    // Cut while the application is paused, so the resume finds the network gone. The validator
    // then fails without starting a routine.
    Network::SetInternetReachable(false);
    E().SetApplicationPaused(false);
    EXPECT_EQ(v.result, TimeValidationResult::OffLine);
    EXPECT_EQ(v.state, TimeValidateState::Failed);
    EXPECT_TRUE(v.validationRoutine.IsNull());
    EXPECT_TRUE(heard.empty()) << "left waiting, as the offline answer calls nobody";
    EXPECT_EQ(v.callbackList.size(), 1u);
}

} // namespace
} // namespace pelto
