/*
 * Pins down when a routine's steps run and what ends it. Starting a routine runs it at once up to
 * its first wait; after that the fixture's Step advances whole frames, and the awaited object
 * decides in which frame the routine goes on. The routines write frame numbers into lists or
 * counters that belong to the test, so the expected values are exact frame counts starting from 0.
 * Further tests cover the ways a routine ends: finishing, being stopped, throwing, or losing its
 * owner.
 */
#include "Engine/Core/Engine.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class RoutineTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        owner = &SceneObject::Create("owner").AddComponent<Behaviour>();
    }
    // Borrowed from the scene object made in SetUp, so it dangles once that object or the engine
    // is replaced.
    Behaviour* owner = nullptr;
    std::vector<std::string> trace;
};

TEST_F(RoutineTest, TheFirstStepRunsInsideStartAndTheNextAfterTheNextFramesUpdate) {
    // The lambda captures nothing and receives the list as a parameter. Parameters are kept in the
    // coroutine's own frame, while captures stay in the lambda object, which for a lambda called
    // on the spot is gone before the second step.
    auto r = [](std::vector<std::string>& t) -> Routine {
        t.push_back("step 1 frame " + std::to_string(Time::FrameCount()));
        co_await NextFrame();
        t.push_back("step 2 frame " + std::to_string(Time::FrameCount()));
    };
    RoutineHandle h = owner->StartRoutine(r(trace));
    EXPECT_THAT(trace, ElementsAre("step 1 frame 0"));
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_THAT(trace, ElementsAre("step 1 frame 0", "step 2 frame 1"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AFrameWaitStartedDuringAFrameResumesInTheNextOne) {
    struct Starter : Behaviour {
        std::vector<int> frames;
        bool started = false;
        void Update() override {
            if (!started) {
                started = true;
                // Update runs in frame 1 and the routine begins to wait there. The wait must not
                // be satisfied by the pass that follows in the same frame, so the single entry is
                // 2 and not 1.
                StartRoutine([](std::vector<int>& f) -> Routine {
                    co_await NextFrame();
                    f.push_back(Time::FrameCount());
                }(frames));
            }
        }
    };
    auto& s = SceneObject::Create("s").AddComponent<Starter>();
    Step(3);
    EXPECT_THAT(s.frames, ElementsAre(2));
}

TEST_F(RoutineTest, RoutinesStartedOrStoppedDuringAPassKeepTheirTurnsFrameAfterFrame) {
    auto ticker = [](std::vector<std::string>& t, std::string name) -> Routine {
        for (;;) {
            co_await NextFrame();
            t.push_back(name + " " + std::to_string(Time::FrameCount()));
        }
    };
    auto first = owner->StartRoutine(ticker(trace, "w1"));
    // Passed by reference while still empty and assigned below, before frame 1 runs, so the
    // stopping routine finds the handle of "b" in it.
    RoutineHandle later;
    // In frame 1 it stops a routine further down the same pass and starts a new one.
    owner->StartRoutine([](std::vector<std::string>& t, RoutineHandle& victim, Behaviour* o,
                           decltype(ticker) make) -> Routine {
        co_await NextFrame();
        victim.Stop();
        t.push_back("started n " + std::to_string(Time::FrameCount()));
        o->StartRoutine(make(t, "n"));
    }(trace, later, owner, ticker));
    later = owner->StartRoutine(ticker(trace, "b"));
    owner->StartRoutine(ticker(trace, "w2"));
    // In frame 1 "b" is stopped before its turn and never writes. "n" runs up to its first wait
    // inside StartRoutine, so it writes nothing until frame 2, where its turn falls between w1 and
    // w2.
    Step(3);
    EXPECT_THAT(trace,
                ElementsAre("w1 1", "started n 1", "w2 1", "w1 2", "n 2", "w2 2", "w1 3", "n 3", "w2 3"));
    EXPECT_FALSE(later.IsRunning());
    EXPECT_TRUE(first.IsRunning());
    // The three are w1, w2 and n; the routine that started n has finished and b was stopped.
    EXPECT_EQ(owner->RunningRoutineCount(), 3);
}

TEST_F(RoutineTest, ScaledSecondsWaitForGameTimeAndStandStillAtTimeScaleZero) {
    std::vector<int> frames;
    owner->StartRoutine([](std::vector<int>& f) -> Routine {
        co_await WaitSeconds(0.35f);
        f.push_back(Time::FrameCount());
    }(frames));
    owner->StartRoutine([](std::vector<int>& f) -> Routine {
        co_await WaitSecondsRealtime(0.5f);
        // Negated to tell the real-time wait apart from the scaled ones in the shared list.
        f.push_back(-Time::FrameCount());
    }(frames));
    Step(20);
    EXPECT_TRUE(frames.empty());
    Step();
    EXPECT_THAT(frames, ElementsAre(21)) << "0.35 s at 1/60 s frames is frame 21 exactly";

    // The real-time wait from frame 0 is still pending here at frame 21 and ends at frame 30,
    // because 0.5 s is 30 frames. The new scaled wait would end at frame 27 if game time kept
    // moving.
    frames.clear();
    owner->StartRoutine([](std::vector<int>& f) -> Routine {
        co_await WaitSeconds(0.1f);
        f.push_back(Time::FrameCount());
    }(frames));
    Time::SetTimeScale(0);
    Step(60);
    EXPECT_THAT(frames, ElementsAre(-30)) << "only the real-time wait ends while time stands still";
}

TEST_F(RoutineTest, AFloatWaitEndsInTheFrameThatReachesIt) {
    // 1.7f is a little above 1.7: the wait still ends at frame 102, not one frame late.
    for (const auto& [seconds, frame] : {std::pair{1.7f, 102}, std::pair{0.1f, 6}, std::pair{2.5f, 150}}) {
        // A fresh engine counts frames from 0 again, so endedAt can be compared with the expected
        // frame directly. The old owner went with the old engine, hence the new one.
        Boot(EngineOptions{});
        owner = &SceneObject::Create("owner").AddComponent<Behaviour>();
        int endedAt = -1;
        owner->StartRoutine([](float s, int& ended) -> Routine {
            co_await WaitSeconds(s);
            ended = Time::FrameCount();
        }(seconds, endedAt));
        // Two frames beyond the expected end, so a late wait shows its actual frame instead of -1.
        Step(frame + 2);
        EXPECT_EQ(endedAt, frame) << seconds;
    }
}

TEST_F(RoutineTest, PhysicsStepWaitsResumeOncePerStep) {
    int steps = 0;
    owner->StartRoutine([](int& n) -> Routine {
        for (;;) {
            co_await NextPhysicsStep();
            ++n;
        }
    }(steps));
    Step(60);
    // Sixty frames of 1/60 s make one second, and 50 steps in it mean one every 0.02 s. There are
    // fewer steps than frames, so the wait follows the physics clock and not the frame.
    EXPECT_EQ(steps, 50);
}

TEST_F(RoutineTest, StoppingThroughTheHandleEndsItWithNoFurtherStep) {
    int steps = 0;
    auto r = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    RoutineHandle h = owner->StartRoutine(r(steps));
    Step(2);
    // One count from the start itself and one from each of the two frames.
    EXPECT_EQ(steps, 3);
    h.Stop();
    Step(2);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(h.IsRunning());
    h.Stop(); // harmless twice
    // A handle that was never given a routine must be accepted by both ways of stopping.
    RoutineHandle none;
    none.Stop();
    owner->StopRoutine(none);
}

TEST_F(RoutineTest, ARoutineCanStopItselfFromInsideItsStep) {
    int steps = 0;
    RoutineHandle h;
    // The handle goes in by reference because it is assigned only after StartRoutine returns. The
    // first step therefore has to wait a frame before it uses self.
    h = owner->StartRoutine([](int& n, RoutineHandle& self) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
            // Stopping does not cut off the step in progress: the code runs on to the next
            // co_await and is simply not resumed from there.
            self.Stop();
        }
    }(steps, h));
    Step(3);
    EXPECT_EQ(steps, 1);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
    int steps = 0;
    auto r = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    };
    RoutineHandle a = owner->StartRoutine(r(steps));
    owner->SetEnabled(false);
    Step();
    EXPECT_EQ(steps, 1) << "disabling the behaviour does not stop its routines";
    owner->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(a.IsRunning());

    // Reactivating the object does not revive the first routine, so the count goes from 1 to 2
    // through the second routine alone.
    owner->gameObject().SetActive(true);
    RoutineHandle b = owner->StartRoutine(r(steps));
    Destroy(owner->gameObject());
    Step(2);
    EXPECT_EQ(steps, 2) << "runs in the frame of the destroy, then ends";
    EXPECT_FALSE(b.IsRunning());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    owner->gameObject().SetActive(false);
    bool ran = false;
    // This body has no wait, so a started routine would have set the flag before StartRoutine
    // returned. A flag still false shows that not even the first step ran.
    RoutineHandle h = owner->StartRoutine([](bool& r) -> Routine {
        r = true;
        co_return;
    }(ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesWhenItEndsOrIsStopped) {
    auto inner = [](std::vector<std::string>& t, int frames) -> Routine {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
        }
        t.push_back("inner done " + std::to_string(Time::FrameCount()));
    };
    // This one does capture, which works because the named lambda and the fixture outlive the
    // steps that use them.
    auto outer = [&](std::vector<std::string>& t) -> Routine {
        co_await WaitFor(owner->StartRoutine(inner(t, 2)));
        t.push_back("outer resumed " + std::to_string(Time::FrameCount()));
        // With 0 frames the inner routine ends inside StartRoutine, so WaitFor receives a finished
        // routine and goes straight on within frame 2.
        co_await WaitFor(owner->StartRoutine(inner(t, 0)));
        t.push_back("finished at once " + std::to_string(Time::FrameCount()));
    };
    owner->StartRoutine(outer(trace));
    Step(3);
    EXPECT_THAT(trace, ElementsAre("inner done 2", "outer resumed 2", "inner done 2", "finished at once 2"));

    trace.clear();
    RoutineHandle forever = owner->StartRoutine([]() -> Routine {
        for (;;) {
            co_await NextFrame();
        }
    }());
    owner->StartRoutine([](std::vector<std::string>& t, RoutineHandle h) -> Routine {
        co_await WaitFor(h);
        t.push_back("after stop " + std::to_string(Time::FrameCount()));
    }(trace, forever));
    Step();
    // Stopped between frames 4 and 5. The waiting routine is not resumed inside Stop but in the
    // next frame, hence 5.
    forever.Stop();
    Step();
    EXPECT_THAT(trace, ElementsAre("after stop 5"));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndPassesAtOnceWhenAlreadyTrue) {
    bool flag = false;
    owner->StartRoutine([](bool& f, std::vector<std::string>& t) -> Routine {
        co_await WaitUntil([] { return true; });
        t.push_back("no wait " + std::to_string(Time::FrameCount()));
        co_await WaitUntil([&f] { return f; });
        t.push_back("flag " + std::to_string(Time::FrameCount()));
    }(flag, trace));
    Step(3);
    // Set between frames 3 and 4, so the check made in frame 4 is the first to find it true.
    flag = true;
    Step();
    EXPECT_THAT(trace, ElementsAre("no wait 0", "flag 4"));
}

TEST_F(RoutineTest, AFailingStepIsLoggedAndEndsTheRoutine) {
    int after = 0;
    RoutineHandle h = owner->StartRoutine([](int& a) -> Routine {
        co_await NextFrame();
        throw std::runtime_error("bad step");
        ++a;
    }(after));
    // The exception must stay inside the engine: if it came out of Step, the test would fail here.
    Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(log.Contains("bad step"));
}

TEST_F(RoutineTest, EndOfFrameWaitsRunOncePerFrameAfterRendering) {
    std::vector<int> frames;
    owner->StartRoutine([](std::vector<int>& f) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await EndOfFrame();
            f.push_back(Time::FrameCount());
        }
    }(frames));
    Step(4);
    // A wait begun at the end of one frame resumes at the end of the next, not again in the same
    // one. The loop is over after three, so frame 4 adds nothing.
    EXPECT_THAT(frames, ElementsAre(1, 2, 3));
}

} // namespace
} // namespace pelto
