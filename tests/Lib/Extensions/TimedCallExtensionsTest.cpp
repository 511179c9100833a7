/*
 * Checks frame by frame when the delayed and repeating calls of TimedCallExtensions run their
 * callbacks, on scaled time, real time and physics steps. A test starts a routine on the fixture's
 * owner, advances the engine with Step and compares what a Recorder or local counters collected.
 * Expected frame numbers are worked out from the frame length, so they hold only for the options
 * the engine was booted with. Later tests cover early ends: a stop, the loss of the owner, a
 * throwing callback, and bad arguments that prevent the start.
 */
#include "Lib/Extensions/TimedCallExtensions.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using T = TimedCallExtensions;

// Every act or tick value a routine passes, and its completion.
struct Recorder {
    std::vector<float> values;
    std::vector<int> valueFrames;
    int completions = 0;
    int completionFrame = -1;
    // Number of values already recorded when the completion ran. If it equals the final size, no
    // act or tick came after the completion.
    size_t valuesAtCompletion = 0;

    // The returned function holds a pointer to this recorder, as do those from Tick and Done, so
    // the recorder must stay at its address for as long as a routine may call it.
    T::Act Act() {
        return [this](float v) {
            values.push_back(v);
            valueFrames.push_back(Time::FrameCount());
        };
    }
    T::Tick Tick() {
        return [this](int k) {
            values.push_back(static_cast<float>(k));
            valueFrames.push_back(Time::FrameCount());
        };
    }
    T::Action Done() {
        return [this] {
            ++completions;
            completionFrame = Time::FrameCount();
            valuesAtCompletion = values.size();
        };
    }
};

using Starter = std::function<RoutineHandle(Behaviour&, Recorder&)>;
using ProgressStart = RoutineHandle (*)(Behaviour&, float, T::Act, T::Action);

struct ProgressKind {
    const char* name;
    ProgressStart start;
};

// The order matters: the test of full progress looks up its expected act counts by position in
// this table.
const ProgressKind kProgressKinds[] = {
    {"CallLerp", &T::CallLerp},
    {"CallLerpSmooth", &T::CallLerpSmooth},
    {"CallFixedLerp", &T::CallFixedLerp},
    {"CallFixedLerpRealTime", &T::CallFixedLerpRealTime},
    {"CallLerpRealtime", &T::CallLerpRealtime},
};

class TimedCallExtensionsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        owner = &SceneObject::Create("owner").AddComponent<Behaviour>();
    }

    // A fresh engine (frame count 0, real clock 0) with its own owner.
    void Reboot(EngineOptions options = {}) {
        // The previous owner belongs to the engine being replaced, so the pointer has to be
        // renewed before the next routine starts. Tests with a table call this for each case to
        // put frame numbers back to 0.
        Boot(options);
        owner = &SceneObject::Create("owner").AddComponent<Behaviour>();
    }

    Behaviour* owner = nullptr;
};

// With two physics steps to a frame, 3 steps end in frame 2 (2 + 1) and 5 steps in frame 3 (2 + 2
// + 1). A count of zero doesn't wait at all: the callback has already run when the starting call
// returns, and so outside a physics step.
TEST_F(TimedCallExtensionsTest, FrameAndPhysicsStepWaitsCallTheirActionAfterTheirCount) {
    struct Case {
        const char* name;
        std::function<RoutineHandle(Behaviour&, T::Action)> start;
        int frame; // 0: inside the starting call
        bool inPhysicsStep;
    };
    // Frames of 0.04 s run two physics steps each.
    const Case cases[] = {
        {"one frame", [](Behaviour& o, T::Action a) { return T::CallWaitForOneFrame(o, a); }, 1, false},
        {"0 frames", [](Behaviour& o, T::Action a) { return T::CallWaitForFrame(o, 0, a); }, 0, false},
        {"-3 frames", [](Behaviour& o, T::Action a) { return T::CallWaitForFrame(o, -3, a); }, 0, false},
        {"1 frame", [](Behaviour& o, T::Action a) { return T::CallWaitForFrame(o, 1, a); }, 1, false},
        {"3 frames", [](Behaviour& o, T::Action a) { return T::CallWaitForFrame(o, 3, a); }, 3, false},
        {"one physics step", [](Behaviour& o, T::Action a) { return T::CallWaitForOnePhysicsStep(o, a); }, 1,
         true},
        {"0 physics steps", [](Behaviour& o, T::Action a) { return T::CallWaitForPhysicsSteps(o, 0, a); }, 0,
         false},
        {"1 physics step", [](Behaviour& o, T::Action a) { return T::CallWaitForPhysicsSteps(o, 1, a); }, 1,
         true},
        {"3 physics steps", [](Behaviour& o, T::Action a) { return T::CallWaitForPhysicsSteps(o, 3, a); }, 2,
         true},
        {"4 physics steps", [](Behaviour& o, T::Action a) { return T::CallWaitForPhysicsSteps(o, 4, a); }, 2,
         true},
        {"5 physics steps", [](Behaviour& o, T::Action a) { return T::CallWaitForPhysicsSteps(o, 5, a); }, 3,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot(EngineOptions{.fixedFrameSeconds = 0.04, .fixedStep = 0.02});
        std::vector<int> frames;
        bool inPhysicsStep = false;
        RoutineHandle h = c.start(*owner, [&] {
            frames.push_back(Time::FrameCount());
            inPhysicsStep = Time::InFixedStep();
        });
        EXPECT_EQ(frames.size(), c.frame == 0 ? 1u : 0u);
        Step(5);
        EXPECT_THAT(frames, ElementsAre(c.frame));
        EXPECT_EQ(inPhysicsStep, c.inPhysicsStep);
        EXPECT_FALSE(h.IsRunning());
    }
}

// The act gets 0 inside the starting call and then one value per step, so 17 frames give 18 acts
// and 14 physics steps give 15. The end is compared exactly with 1, because the raw quotient would
// overshoot: 17 / 60 s is 0.2833 s, about 1.05 of the duration.
TEST_F(TimedCallExtensionsTest, ProgressRunsFromExactlyZeroToExactlyOneOnItsClockThenCallsBack) {
    // 0.27 s is 17 frames of 1/60 s (16 fall short) and 14 physics steps of 0.02 s (13.5).
    const int expectedActs[] = {18, 18, 15, 15, 18};
    for (size_t i = 0; i < std::size(kProgressKinds); ++i) {
        SCOPED_TRACE(kProgressKinds[i].name);
        Reboot();
        Recorder r;
        RoutineHandle h = kProgressKinds[i].start(*owner, 0.27f, r.Act(), r.Done());
        EXPECT_THAT(r.values, ElementsAre(0.0f));
        Step(30);
        // ASSERT rather than EXPECT, since front and back below are undefined on an empty vector.
        ASSERT_EQ(static_cast<int>(r.values.size()), expectedActs[i]);
        EXPECT_EQ(r.values.front(), 0.0f);
        EXPECT_EQ(r.values.back(), 1.0f);
        for (size_t k = 1; k < r.values.size(); ++k) {
            EXPECT_LT(r.values[k - 1], r.values[k]) << "at act " << k;
        }
        EXPECT_EQ(r.completions, 1);
        EXPECT_EQ(r.valuesAtCompletion, r.values.size()) << "the callback comes after the last act";
        EXPECT_FALSE(h.IsRunning());
    }
}

// A duration of zero or less is accepted and behaves like a very short one: the act with 0 comes
// in the starting call, the act with 1 and the completion in the next step.
TEST_F(TimedCallExtensionsTest, ProgressShorterThanOneStepOrNotPositiveEndsAtTheNextStep) {
    for (float duration : {0.001f, 0.0f, -1.0f}) {
        for (const ProgressKind& kind : kProgressKinds) {
            SCOPED_TRACE(std::string(kind.name) + " over " + std::to_string(duration));
            Reboot(EngineOptions{.fixedFrameSeconds = 0.02, .fixedStep = 0.02}); // one physics step a frame
            Recorder r;
            kind.start(*owner, duration, r.Act(), r.Done());
            EXPECT_THAT(r.values, ElementsAre(0.0f));
            EXPECT_EQ(r.completions, 0);
            Step();
            EXPECT_THAT(r.values, ElementsAre(0.0f, 1.0f));
            EXPECT_EQ(r.completions, 1);
            Step(3);
            EXPECT_EQ(r.values.size(), 2u);
            EXPECT_EQ(r.completions, 1);
        }
    }
}

// Tells the clocks apart by stopping scaled time. Scaled frame routines go on calling their act
// with 0, once at the start plus 30 frames, and don't finish. Physics routines get no step,
// CallFixedLerpRealTime included, so their act stays at the starting call. Real-clock routines
// finish: 0.29 s is 17.4 frames, so frame 18 ends them after 19 acts.
TEST_F(TimedCallExtensionsTest, AtTimeScaleZeroOnlyTheRealClockRoutinesGoOn) {
    struct Case {
        const char* name;
        Starter start;
        size_t calls; // act or tick calls after 30 frames (0.5 s of real time)
        std::optional<float> lastValue;
        bool completes;
    };
    // CallLerp over 0 s completes even so, because it needs only the next frame and no passing
    // time. CallTimerRealtime ticks 1 at the start, 2 past 0.105 s and 3 past 0.21 s, and ends
    // before a fourth.
    const Case cases[] = {
        {"CallLerp", [](Behaviour& o, Recorder& r) { return T::CallLerp(o, 1, r.Act(), r.Done()); }, 31, 0.0f,
         false},
        {"CallLerpSmooth",
         [](Behaviour& o, Recorder& r) { return T::CallLerpSmooth(o, 1, r.Act(), r.Done()); }, 31, 0.0f,
         false},
        {"CallWaitForSeconds with act",
         [](Behaviour& o, Recorder& r) { return T::CallWaitForSeconds(o, 0.1f, r.Act(), r.Done()); }, 31,
         0.0f, false},
        {"CallWaitForSeconds",
         [](Behaviour& o, Recorder& r) { return T::CallWaitForSeconds(o, 0.1f, r.Done()); }, 0, std::nullopt,
         false},
        {"CallTimer",
         [](Behaviour& o, Recorder& r) { return T::CallTimer(o, 0.1f, 0.05f, r.Tick(), r.Done()); }, 0,
         std::nullopt, false},
        {"CallLerp over 0 s", [](Behaviour& o, Recorder& r) { return T::CallLerp(o, 0, r.Act(), r.Done()); },
         2, 1.0f, true},
        {"CallLerpRealtime",
         [](Behaviour& o, Recorder& r) { return T::CallLerpRealtime(o, 0.29f, r.Act(), r.Done()); }, 19, 1.0f,
         true},
        {"CallWaitForRealTimeSeconds",
         [](Behaviour& o, Recorder& r) { return T::CallWaitForRealTimeSeconds(o, 0.29f, r.Act(), r.Done()); },
         19, 0.29f, true},
        {"CallTimerRealtime",
         [](Behaviour& o, Recorder& r) { return T::CallTimerRealtime(o, 0.29f, 0.105f, r.Tick(), r.Done()); },
         3, 3.0f, true},
        {"CallFixedLerp",
         [](Behaviour& o, Recorder& r) { return T::CallFixedLerp(o, 0.1f, r.Act(), r.Done()); }, 1, 0.0f,
         false},
        {"CallFixedLerpRealTime",
         [](Behaviour& o, Recorder& r) { return T::CallFixedLerpRealTime(o, 0.1f, r.Act(), r.Done()); }, 1,
         0.0f, false},
        {"CallWaitForOnePhysicsStep",
         [](Behaviour& o, Recorder& r) { return T::CallWaitForOnePhysicsStep(o, r.Done()); }, 0, std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        Time::SetTimeScale(0);
        Recorder r;
        RoutineHandle h = c.start(*owner, r);
        Step(30);
        EXPECT_EQ(r.values.size(), c.calls);
        if (c.lastValue) {
            ASSERT_FALSE(r.values.empty());
            EXPECT_EQ(r.values.back(), *c.lastValue);
        }
        EXPECT_EQ(r.completions, c.completes ? 1 : 0);
        EXPECT_EQ(h.IsRunning(), !c.completes);
    }
}

// The act gets elapsed seconds here, not progress, and the last value isn't cut to 0.11: frame 6
// is at 0.1 s, frame 7 at about 0.1167 s.
TEST_F(TimedCallExtensionsTest, WaitForSecondsWithActPassesTheUnclampedRunningTotalLast) {
    Recorder r;
    T::CallWaitForSeconds(*owner, 0.11f, r.Act(), r.Done());
    Step(10);
    // Seven frames of 1/60 s are the first to reach 0.11 s.
    std::vector<float> expected{0.0f};
    // Adds up in float, one frame at a time, because the values are compared exactly. A single
    // multiplication could round differently in the last bit.
    float t = 0;
    for (int i = 0; i < 7; ++i) {
        t = t + static_cast<float>(1.0 / 60.0);
        expected.push_back(t);
    }
    EXPECT_EQ(r.values, expected);
    EXPECT_GT(r.values.back(), 0.11f);
    EXPECT_EQ(r.completions, 1);
    EXPECT_EQ(r.valuesAtCompletion, r.values.size());
}

// Unlike the scaled wait, the last act gets the requested seconds themselves. Eight values are the
// 0 at the start plus frames 1 to 7; index 6 is frame 6, at 0.1 s. The overload without an act
// must complete in the same frame.
TEST_F(TimedCallExtensionsTest, WaitForRealTimeSecondsPassesExactlyTheSecondsLast) {
    Recorder r;
    Recorder callbackOnly;
    T::CallWaitForRealTimeSeconds(*owner, 0.11f, r.Act(), r.Done());
    T::CallWaitForRealTimeSeconds(*owner, 0.11f, callbackOnly.Done());
    Step(10);
    ASSERT_EQ(r.values.size(), 8u);
    EXPECT_EQ(r.values.front(), 0.0f);
    EXPECT_EQ(r.values.back(), 0.11f);
    EXPECT_LT(r.values[6], 0.11f);
    EXPECT_EQ(r.completions, 1);
    EXPECT_EQ(r.completionFrame, 7);
    EXPECT_EQ(callbackOnly.completionFrame, 7);
}

// An interval of 0.105 s is 6.3 frames, so tick 2 falls in frame 7 with about 0.0117 s left over.
// That remainder counts towards the next interval, which needs 5.6 more frames and ends in frame
// 13. Dropping the remainder would move tick 3 to frame 14.
TEST_F(TimedCallExtensionsTest, TimerTicksFromTwoAtEachIntervalAndTicksBeforeItCompletes) {
    Recorder r;
    T::CallTimer(*owner, 0.21f, 0.105f, r.Tick(), r.Done());
    EXPECT_TRUE(r.values.empty()) << "no tick at once";
    Step(20);
    // Intervals end in frames 7 and 13; 0.21 s is reached in frame 13 too.
    EXPECT_THAT(r.values, ElementsAre(2.0f, 3.0f));
    EXPECT_THAT(r.valueFrames, ElementsAre(7, 13));
    EXPECT_EQ(r.completionFrame, 13);
    EXPECT_EQ(r.valuesAtCompletion, 2u);
}

// The first time counts as already elapsed. With an interval of 0.1 s, 0.06 leaves 2.4 frames,
// hence frame 3, and -0.04 leaves 8.4 frames, hence frame 9. With 0.26 the first step reaches
// about 0.277 s, two full intervals, yet nothing ticks in the starting call.
TEST_F(TimedCallExtensionsTest, TimerFirstTimeIsAHeadStartOnTheFirstInterval) {
    struct Case {
        float firstTime;
        int firstTickFrame;
        std::vector<float> ticksInThatFrame;
    };
    const Case cases[] = {
        {0.06f, 3, {2}},    // 0.04 s to go
        {0.26f, 1, {2, 3}}, // past two intervals already: both tick in the first later step
        {-0.04f, 9, {2}},   // a delay: 0.14 s to go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstTime);
        Reboot();
        Recorder r;
        T::CallTimer(*owner, 10, c.firstTime, 0.1f, r.Tick());
        Step(c.firstTickFrame - 1);
        EXPECT_TRUE(r.values.empty());
        Step();
        EXPECT_EQ(r.values, c.ticksInThatFrame);
    }
}

// Shows two ways of catching up after a long frame. The scaled timer ticks once for each interval
// passed and keeps the rest; the realtime timer ticks once with the number of the interval it is
// now in, so it goes from 1 to 4 and skips 2 and 3.
TEST_F(TimedCallExtensionsTest, AFrameOfThreeAndAHalfIntervalsTicksThriceButTheRealtimeTimerOnce) {
    Reboot(EngineOptions{.fixedFrameSeconds = 0.35});
    Recorder scaled;
    Recorder realtime;
    T::CallTimer(*owner, 10, 0.1f, scaled.Tick());
    T::CallTimerRealtime(*owner, 10, 0.1f, realtime.Tick(), realtime.Done());
    EXPECT_THAT(realtime.values, ElementsAre(1.0f));
    Step();
    EXPECT_THAT(scaled.values, ElementsAre(2.0f, 3.0f, 4.0f));
    EXPECT_THAT(realtime.values, ElementsAre(1.0f, 4.0f));

    // About 0.05 s stays in the accumulator: 0.04 s more is not enough for a tick, 0.08 s is.
    Time::SetTimeScale(0.04f / 0.35f);
    Step();
    EXPECT_EQ(scaled.values.size(), 3u);
    Step();
    EXPECT_THAT(scaled.values, ElementsAre(2.0f, 3.0f, 4.0f, 5.0f));
}

// Interval 1 is reported in the starting call, whereas CallTimer first reports 2 after a full
// interval. Interval 2 begins at 0.105 s (frame 7) and interval 3 at 0.21 s (frame 13). The end at
// 0.29 s falls in frame 18, before interval 4, and brings no tick of its own.
TEST_F(TimedCallExtensionsTest, RealtimeTimerTicksOneAtOnceThenWhenTheIntervalCountChanges) {
    Recorder r;
    T::CallTimerRealtime(*owner, 0.29f, 0.105f, r.Tick(), r.Done());
    EXPECT_THAT(r.values, ElementsAre(1.0f));
    Step(20);
    EXPECT_THAT(r.values, ElementsAre(1.0f, 2.0f, 3.0f));
    EXPECT_THAT(r.valueFrames, ElementsAre(0, 7, 13));
    EXPECT_EQ(r.completionFrame, 18);
}

// Routines that are still running after three frames of 1/60 s.
const std::pair<const char*, Starter> kLongRoutines[] = {
    {"CallWaitForFrame", [](Behaviour& o, Recorder& r) { return T::CallWaitForFrame(o, 5, r.Done()); }},
    {"CallWaitForPhysicsSteps",
     [](Behaviour& o, Recorder& r) { return T::CallWaitForPhysicsSteps(o, 5, r.Done()); }},
    {"CallWaitForSeconds",
     [](Behaviour& o, Recorder& r) { return T::CallWaitForSeconds(o, 0.5f, r.Done()); }},
    {"CallWaitForSeconds with act",
     [](Behaviour& o, Recorder& r) { return T::CallWaitForSeconds(o, 0.5f, r.Act(), r.Done()); }},
    {"CallWaitForRealTimeSeconds",
     [](Behaviour& o, Recorder& r) { return T::CallWaitForRealTimeSeconds(o, 0.5f, r.Act(), r.Done()); }},
    {"CallLerp", [](Behaviour& o, Recorder& r) { return T::CallLerp(o, 0.5f, r.Act(), r.Done()); }},
    {"CallLerpSmooth",
     [](Behaviour& o, Recorder& r) { return T::CallLerpSmooth(o, 0.5f, r.Act(), r.Done()); }},
    {"CallFixedLerp", [](Behaviour& o, Recorder& r) { return T::CallFixedLerp(o, 0.5f, r.Act(), r.Done()); }},
    {"CallFixedLerpRealTime",
     [](Behaviour& o, Recorder& r) { return T::CallFixedLerpRealTime(o, 0.5f, r.Act(), r.Done()); }},
    {"CallLerpRealtime",
     [](Behaviour& o, Recorder& r) { return T::CallLerpRealtime(o, 0.5f, r.Act(), r.Done()); }},
    {"CallTimer", [](Behaviour& o, Recorder& r) { return T::CallTimer(o, 0.5f, 0.02f, r.Tick(), r.Done()); }},
    {"CallTimerRealtime",
     [](Behaviour& o, Recorder& r) { return T::CallTimerRealtime(o, 0.5f, 0.02f, r.Tick(), r.Done()); }},
};

// Three frames are 0.05 s or 2.5 physics steps, too few even for the wait of five steps, so each
// routine is still running when it is stopped. The second stop meets a handle that has already
// ended.
TEST_F(TimedCallExtensionsTest, StoppingBeforeTheEndSuppressesTheCallbackAndStoppingAgainIsHarmless) {
    for (const auto& [name, start] : kLongRoutines) {
        SCOPED_TRACE(name);
        Reboot();
        Recorder r;
        RoutineHandle h = start(*owner, r);
        Step(3);
        ASSERT_TRUE(h.IsRunning());
        const size_t calls = r.values.size();
        T::SafeStopRoutine(*owner, h);
        EXPECT_FALSE(h.IsRunning());
        T::SafeStopRoutine(*owner, h);
        // One second is twice the longest duration in the table, so a routine that survived the
        // stop would have completed by now.
        Step(60);
        EXPECT_EQ(r.values.size(), calls);
        EXPECT_EQ(r.completions, 0);
        EXPECT_EQ(owner->RunningRoutineCount(), 0);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The harmless forms are a default handle, nullptr and the handle of a completed routine. The last
// must not be taken for the other routine of the same owner, which still has to complete.
TEST_F(TimedCallExtensionsTest, StoppingANullOrEndedHandleLeavesOtherRoutinesRunning) {
    Recorder ended;
    Recorder running;
    RoutineHandle endedHandle = T::CallWaitForOneFrame(*owner, ended.Done());
    RoutineHandle runningHandle = T::CallLerp(*owner, 1, running.Act(), running.Done());
    Step();
    ASSERT_FALSE(endedHandle.IsRunning());
    T::SafeStopRoutine(*owner, RoutineHandle{});
    T::SafeStopRoutine(*owner, nullptr);
    T::SafeStopRoutine(*owner, endedHandle);
    EXPECT_TRUE(runningHandle.IsRunning());
    Step(60);
    EXPECT_EQ(running.completions, 1);
    EXPECT_EQ(ended.completions, 1);
}

// Both ways of stopping are used inside the act that gets 1, just before the routine would go on
// to its completion.
TEST_F(TimedCallExtensionsTest, ACallbackThatStopsItsOwnRoutineGetsNoFurtherCall) {
    struct Case {
        const char* name;
        std::function<void(Behaviour&, const RoutineHandle&)> stop;
    };
    const Case cases[] = {
        {"through its handle", [](Behaviour& o, const RoutineHandle& h) { T::SafeStopRoutine(o, h); }},
        {"by deactivating its owner",
         [](Behaviour& o, const RoutineHandle&) { o.gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        // Declared before the start because the act captures it by reference. During the act with
        // 0, inside the starting call, it is still empty; by the act with 1 it has been assigned,
        // so stop gets the real handle.
        RoutineHandle h;
        std::vector<float> values;
        int completions = 0;
        Behaviour& o = *owner;
        // The last act stops the routine: its completion must not follow.
        h = T::CallLerp(
            o, 0.1f,
            [&](float v) {
                values.push_back(v);
                if (v == 1.0f) {
                    c.stop(o, h);
                }
            },
            [&] { ++completions; });
        Step(20);
        EXPECT_EQ(values.back(), 1.0f);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(h.IsRunning());
    }
}

// The routines of kLongRoutines share one owner and run at once, so a single deactivation or
// destruction must end them together.
TEST_F(TimedCallExtensionsTest, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> end;
    };
    const Case cases[] = {
        {"deactivated", [](SceneObject& obj) { obj.SetActive(false); }},
        {"destroyed", [](SceneObject& obj) { DestroyImmediate(obj); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        // Sized once and not grown: the routines hold pointers to these recorders, and a
        // reallocation would leave them dangling.
        std::vector<Recorder> recorders(std::size(kLongRoutines));
        std::vector<RoutineHandle> handles;
        for (size_t i = 0; i < std::size(kLongRoutines); ++i) {
            handles.push_back(kLongRoutines[i].second(*owner, recorders[i]));
        }
        Step(3);
        std::vector<size_t> calls;
        for (const Recorder& r : recorders) {
            calls.push_back(r.values.size());
        }
        // Fetched while owner is still valid, because the destroying case leaves that pointer
        // stale. After the end only recorders and handles are read, and a handle must answer even
        // when its owner is gone.
        SceneObject& obj = owner->gameObject();
        c.end(obj);
        Step(60);
        for (size_t i = 0; i < std::size(kLongRoutines); ++i) {
            SCOPED_TRACE(kLongRoutines[i].first);
            EXPECT_EQ(recorders[i].values.size(), calls[i]);
            EXPECT_EQ(recorders[i].completions, 0);
            EXPECT_FALSE(handles[i].IsRunning());
        }
    }
}

// An exception from a callback is logged and ends its routine without a completion; it doesn't
// reach the code that started or stepped the routine. With a duration of 0.001 s, call 1 is the
// act with 0 and call 2 the act with 1, so that case throws when only the completion is left.
TEST_F(TimedCallExtensionsTest, AThrowingCallbackEndsItsRoutineAtThatStep) {
    struct Case {
        const char* name;
        std::function<RoutineHandle(Behaviour&, std::function<void()> call, T::Action done)> start;
        int throwOnCall;
    };
    const Case cases[] = {
        {"act at once",
         [](Behaviour& o, auto call, auto done) {
             return T::CallLerp(
                 o, 0.1f, [call](float) { call(); }, done);
         },
         1},
        {"a later act",
         [](Behaviour& o, auto call, auto done) {
             return T::CallLerp(
                 o, 0.1f, [call](float) { call(); }, done);
         },
         3},
        {"the last act",
         [](Behaviour& o, auto call, auto done) {
             return T::CallLerp(
                 o, 0.001f, [call](float) { call(); }, done);
         },
         2},
        {"a tick",
         [](Behaviour& o, auto call, auto done) {
             return T::CallTimer(
                 o, 0.5f, 0.05f, [call](int) { call(); }, done);
         },
         2},
        {"a realtime tick at once",
         [](Behaviour& o, auto call, auto done) {
             return T::CallTimerRealtime(
                 o, 0.5f, 0.05f, [call](int) { call(); }, done);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        // The message is the same in each case, so an entry left over from an earlier one would
        // satisfy the check at the end.
        log.Clear();
        int calls = 0;
        int completions = 0;
        RoutineHandle h;
        // A throw on call 1 happens inside the starting call, which must still return a handle
        // that reports not running.
        EXPECT_NO_THROW(h = c.start(
                            *owner,
                            [&] {
                                if (++calls == c.throwOnCall) {
                                    throw std::runtime_error("callback failed");
                                }
                            },
                            [&] { ++completions; }));
        Step(60);
        EXPECT_EQ(calls, c.throwOnCall);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_TRUE(log.Contains("callback failed"));
    }
}

// Arguments are checked when the call is made, not at the first step, so the exception reaches the
// caller and no routine is registered. The cases share one owner without a reboot, so a routine
// started by mistake would also fail the later ones.
TEST_F(TimedCallExtensionsTest, BadArgumentsThrowAtTheStartingCallAndStartNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Valid callbacks for the cases in which another argument is bad, so that the exception has
    // only one possible cause.
    const auto& act = ActionExtensions::EmptyActionFloat();
    const auto& tick = ActionExtensions::EmptyActionInt();
    const auto& done = ActionExtensions::EmptyAction();
    struct Case {
        const char* name;
        std::function<void(Behaviour&)> start;
        const char* message;
    };
    const Case cases[] = {
        {"empty action", [&](Behaviour& o) { T::CallWaitForOneFrame(o, nullptr); },
         "CallWaitForOneFrame: action"},
        {"empty physics action", [&](Behaviour& o) { T::CallWaitForPhysicsSteps(o, 2, {}); },
         "action is empty"},
        {"empty act", [&](Behaviour& o) { T::CallLerp(o, 1, T::Act{}); }, "CallLerp: act"},
        {"empty callback", [&](Behaviour& o) { T::CallFixedLerp(o, 1, act, T::Action{}); }, "callback"},
        {"empty realtime callback", [&](Behaviour& o) { T::CallWaitForRealTimeSeconds(o, 1, T::Action{}); },
         "callback"},
        {"empty tick", [&](Behaviour& o) { T::CallTimerRealtime(o, 1, 0.1f, T::Tick{}, done); },
         "EmptyActionInt"},
        {"NaN seconds", [&](Behaviour& o) { T::CallWaitForSeconds(o, nan, done); }, "seconds"},
        {"NaN duration", [&](Behaviour& o) { T::CallLerpRealtime(o, nan, act); }, "duration"},
        {"zero interval", [&](Behaviour& o) { T::CallTimer(o, 1, 0, tick); }, "interval"},
        {"negative interval", [&](Behaviour& o) { T::CallTimerRealtime(o, 1, -0.1f, tick, done); },
         "interval"},
        {"NaN interval", [&](Behaviour& o) { T::CallTimer(o, 1, nan, tick, done); }, "interval"},
        {"infinite head start", [&](Behaviour& o) { T::CallTimer(o, 1, inf, 0.1f, tick); }, "firstTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.start(*owner);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(owner->RunningRoutineCount(), 0);
    }
}

} // namespace
} // namespace pelto
