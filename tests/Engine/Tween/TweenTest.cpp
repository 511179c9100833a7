/*
 * Plays tweens one frame at a time and checks the values they write, the callbacks they fire and
 * what their handles report. A tween made by FloatTo writes the fixture's value field and counts
 * its callbacks in the fixture's counters, which the tests read between calls to Step. Tests that
 * need more values or other types tween local variables captured by reference, so those locals
 * must outlive the frames that play them. The expected numbers rest on a frame of 1/60 s, which
 * makes 60 frames one second.
 */
#include "Engine/Tween/Tween.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Time.h"
#include "Engine/Tween/TweenManager.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class TweenTest : public test::EngineFixture {
protected:
    float value = 0;
    int starts = 0, updates = 0, completes = 0, kills = 0;

    // Getter and setter reach value through this, so a test may still change the start value after
    // the call. Further setters such as SetEase can be chained on the returned handle, and the
    // four counters show afterwards which callbacks ran and how often.
    Tween FloatTo(float end, float duration) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .OnStart([this] { ++starts; })
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }
};

TEST_F(TweenTest, AOneSecondTweenAtSixtyFramesReachesItsEndExactlyOnFrameSixtyAndCompletesOnce) {
    Tween t = FloatTo(0.7f, 1).SetEase(Ease::Linear);
    // Written after the tween is made, yet it is the start value. The pair 0.1 and 0.7 has no
    // exact binary form, so adding up scaled differences could miss the end by a rounding error;
    // the EXPECT_EQ below demands the end value itself.
    value = 0.1f;
    Step(59);
    EXPECT_LT(value, 0.7f);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsPlaying());
    Step();
    EXPECT_EQ(value, 0.7f) << "exactly the end value";
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1) << "a finished tween is killed";
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    // Frames after the end must leave the counters alone. updates stays at 60, one for each frame
    // played, the completing one included.
    Step(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadAndTheStartValueIsReadWhenTheTweenFirstPlays) {
    Tween t = FloatTo(10, 1);
    value = 2; // after creation, before the first frame
    Step(30);
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75, so the value is 2 + 8 * 0.75 = 8. A start
    // value read at creation would give 7.5 instead.
    EXPECT_NEAR(value, 2 + 8 * 0.75f, 1e-4f);
}

TEST_F(TweenTest, ADelayHoldsTheTweenAndItsStartCallbackThenPlaysOnTheLeftover) {
    Tween t = FloatTo(10, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    // 29 frames are 0.483 s, just short of the 0.5 s delay, and Elapsed leaves the delay out.
    Step(29);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0);
    // 45 frames are 0.75 s in total. The delay takes 0.5 s, and the remaining 0.25 s is half of
    // the duration, hence 5.
    Step(16);
    EXPECT_NEAR(value, 5, 1e-4f);
    EXPECT_EQ(starts, 1);
    Step(15);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoOrAddUp) {
    // 75 frames are 1.25 s, a quarter into the second loop: Restart is at 2.5 again, Yoyo is on
    // its way back at 7.5, and Incremental counts on from 10 to 12.5. Two Yoyo loops end at the
    // start value 0, three at 10. A loop count of -1 has no end, so 330 frames make 5.5 loops and
    // 55.
    struct Case {
        LoopType type;
        int loops;
        int frames;
        float expected;
    };
    // 0 -> 10 over 1 s, linear.
    const Case cases[] = {
        {LoopType::Restart, 3, 75, 2.5f},      {LoopType::Yoyo, 3, 75, 7.5f},
        {LoopType::Incremental, 3, 75, 12.5f}, {LoopType::Restart, 3, 180, 10},
        {LoopType::Yoyo, 2, 120, 0},           {LoopType::Yoyo, 3, 180, 10},
        {LoopType::Incremental, 3, 180, 30},   {LoopType::Incremental, -1, 330, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops
                                        << " frames " << c.frames);
        value = 0;
        completes = 0;
        Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Step(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        // Only a finite tween whose 60 frames per loop have all run counts as complete: 75 frames
        // of three loops give 0, 180 give 1, and -1 loops give 0 after any number of frames.
        EXPECT_EQ(completes, c.loops > 0 && c.frames >= 60 * c.loops ? 1 : 0);
        // Some rows leave their tween running, the endless one among them. It would go on writing
        // the shared value during the next row.
        t.Kill();
    }
}

TEST_F(TweenTest, KillingStopsTheTweenAndCompletingFirstSetsTheEndValueAndCallsOnComplete) {
    struct Case {
        bool complete;
        float value;
        int completes;
    };
    for (Case c : {Case{false, 5, 0}, Case{true, 10, 1}}) {
        SCOPED_TRACE(c.complete);
        value = 0;
        completes = kills = 0;
        Tween t = FloatTo(10, 1).SetEase(Ease::Linear);
        Step(30);
        // Thirty linear frames have brought the value to 5. Without completing it stays there;
        // with completing it jumps to 10 and OnComplete runs before the tween is gone. OnKill runs
        // in both cases.
        t.Kill(c.complete);
        EXPECT_NEAR(value, c.value, 1e-4f);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        Step(30);
        EXPECT_NEAR(value, c.value, 1e-4f) << "a killed tween moves nothing";
        // Asks for completion on a tween that is already dead. In the first case this would move
        // the value to 10 and raise completes if the handle still reached it.
        t.Kill(true);
        EXPECT_EQ(completes, c.completes) << "killing twice does nothing";
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, KillingByTargetFindsOnlyThatTargetsTweens) {
    int a = 0, b = 0;
    float other = 0;
    // The two ints serve only as addresses to find tweens by; their values are not read.
    Tween ta = FloatTo(10, 1).SetTarget(&a);
    Tween tb = Tween::To([&] { return other; }, [&](float v) { other = v; }, 10, 1).SetTarget(&b);
    EXPECT_TRUE(Tween::IsTweening(&a));
    // The result is the number of tweens killed, and true completes them first, which is why value
    // is 10 without a single frame. Later Kill(&a) finds 0, and KillAll counts only the tween of
    // b.
    EXPECT_EQ(Tween::Kill(&a, true), 1);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(Tween::IsTweening(&a));
    EXPECT_TRUE(Tween::IsTweening(&b));
    EXPECT_EQ(Tween::Kill(&a), 0);
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsRunOnTheRealClockWhileTimeStands) {
    float scaled = 0, unscaled = 0;
    std::vector<std::string> calls;
    // The returned handles are dropped here; a tween plays on without one.
    Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1).SetEase(Ease::Linear);
    Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // Without a last argument the delayed call runs on the real clock; the false below puts the
    // second one on scaled time.
    Tween::DelayedCall(0.5f, [&] { calls.push_back("real " + std::to_string(Time::FrameCount())); });
    Tween::DelayedCall(
        0.5f, [&] { calls.push_back("scaled"); }, false);
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    EXPECT_THAT(calls, ElementsAre("real 30"));
    // The scaled call gained nothing while time stood still, so it needs its whole 0.5 s, 30
    // frames, from here on. The real one must not fire a second time.
    Time::SetTimeScale(1);
    Step(30);
    EXPECT_THAT(calls, ElementsAre("real 30", "scaled"));
}

TEST_F(TweenTest, IntTweensRoundAndLandOnTheirEnd) {
    int shown = 0;
    std::vector<int> seen;
    Tween::To([&] { return shown; }, [&](int v) { shown = v; }, 10, 1).SetEase(Ease::Linear).OnUpdate([&] {
        seen.push_back(shown);
    });
    // Six frames are 0.1 s, which is 1 of 10. Summed frame times may land just under 1, and
    // cutting off the fraction would then show 0; rounding gives 1. In the same way 42 frames show
    // 7.
    Step(6);
    EXPECT_EQ(shown, 1);
    Step(36);
    EXPECT_EQ(shown, 7);
    Step(18);
    EXPECT_EQ(shown, 10);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenTest, FromTweensJumpToTheirStartAtOnceAndPlayBackToTheCurrentValue) {
    value = 3;
    // The current value 3 becomes the end and the argument 10 the start. The setter runs inside
    // From, before a frame passes, so the old value does not show for one frame. Halfway back is
    // (10 + 3) / 2 = 6.5.
    Tween t =
        Tween::From([this] { return value; }, [this](float v) { value = v; }, 10, 1).SetEase(Ease::Linear);
    EXPECT_EQ(value, 10);
    Step(30);
    EXPECT_NEAR(value, 6.5f, 1e-4f);
    Step(30);
    EXPECT_EQ(value, 3);
}

TEST_F(TweenTest, QuaternionTweensTakeTheShorterWayRound) {
    Quaternion q = Quaternion::Identity();
    // 270 degrees about y is the same rotation as -90. The short way passes -45 at half time, the
    // long way would pass 135.
    Tween::To([&] { return q; }, [&](Quaternion v) { q = v; }, Quaternion::Euler(0, 270, 0), 1)
        .SetEase(Ease::Linear);
    Step(30);
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(0, -45, 0)), 0.1f) << "through -45, not 135";
    Step(30);
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(0, -90, 0)), 0.01f);
}

TEST_F(TweenTest, PausedTweensHoldAndRestartPlaysFromTheStartAgain) {
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear);
    Step(30);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(30);
    EXPECT_NEAR(value, 5, 1e-4f);
    t.Play();
    // Writes the start value at once, without waiting for a frame, and sets the elapsed time back.
    // The 15 frames that follow are therefore 0.25 s and not 0.75 s.
    t.Restart();
    EXPECT_EQ(value, 0);
    Step(15);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-4f);
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsTheLoopItIsIn) {
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    // One and a half loops bring the value to 15. An endless tween has no last loop to jump to, so
    // Complete goes to the end of the second one, 20.
    Step(90);
    t.Complete();
    EXPECT_EQ(value, 20);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweensMadeDuringTheTweenPassStartNextFrame) {
    float second = 0;
    Tween made;
    // The duration is a single frame, so OnComplete runs inside the first tween pass and adds a
    // tween while the manager is going through its tweens.
    FloatTo(1, 1.0f / 60).OnComplete([&] {
        made = Tween::To([&] { return second; }, [&](float v) { second = v; }, 1, 1).SetEase(Ease::Linear);
    });
    Step();
    ASSERT_TRUE(made.IsActive());
    EXPECT_EQ(second, 0) << "not moved in the pass that made it";
    Step();
    EXPECT_NEAR(second, 1.0f / 60, 1e-5f);
}

TEST_F(TweenTest, ABadTweenIsRefusedWithAClearError) {
    // An empty getter is refused when the tween is made, where the caller can be seen, and not at
    // its first frame. The braces below pass an empty callback in the same way.
    EXPECT_THROW(Tween::To(
                     std::function<float()>{}, [](float) {}, 1, 1),
                 std::invalid_argument);
    EXPECT_THROW(Tween::DelayedCall(1, {}), std::invalid_argument);
    Tween none;
    none.Kill(true); // a "none" handle is harmless
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, TheManagerGoesWithItsEngine) {
    FloatTo(1, 1);
    EXPECT_NE(TweenManager::Find(E()), nullptr);
    EXPECT_EQ(TweenManager::Find(E())->ActiveCount(), 1);
    // Boots a new engine in place of the one that held the tween. Find gives null for it because
    // no tween has been made there, which also shows that Find does not create a manager.
    Boot(EngineOptions{});
    EXPECT_EQ(TweenManager::Find(E()), nullptr);
}

} // namespace
} // namespace pelto
