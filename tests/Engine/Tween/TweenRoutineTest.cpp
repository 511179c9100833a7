/*
 * Checks in which frame a routine that awaits a tween resumes. Each routine suspends in WaitFor
 * and then records the frame count, so the vector shows both when and how often it woke. The
 * expected frames follow from 60 steps to a second: a 0.5 second tween ends in frame 30.
 */
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Tween/Tween.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class TweenRoutineTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        owner = &SceneObject::Create("owner").AddComponent<Behaviour>();
    }

    // The tween handle is a by-value parameter and so lives in the coroutine's frame across the
    // wait, while the vector is held by reference and must outlive the routine.
    static Routine WaitAndNote(Tween t, std::vector<int>& frames) {
        co_await WaitFor(t);
        frames.push_back(Time::FrameCount());
    }

    Behaviour* owner = nullptr;
    float value = 0;
    std::vector<int> frames;
};

TEST_F(TweenRoutineTest, AWaitingRoutineResumesOnceInTheFrameAfterTheTweenCompletes) {
    Tween t = Tween::To([this] { return value; }, [this](float v) { value = v; }, 1, 0.5f);
    owner->StartRoutine(WaitAndNote(t, frames));
    Step(30);
    EXPECT_TRUE(frames.empty()) << "completed in frame 30's tween step, after its frame waits";
    // Steps past frame 31 so that a second resume would show up as an extra entry.
    Step(5);
    EXPECT_THAT(frames, ElementsAre(31));
}

TEST_F(TweenRoutineTest, AWaitingRoutineResumesWhenTheTweenIsKilledAndAtOnceForOneAlreadyOver) {
    Tween t = Tween::To([this] { return value; }, [this](float v) { value = v; }, 1, 5);
    owner->StartRoutine(WaitAndNote(t, frames));
    Step(3);
    // Killed between frames 3 and 4, so the routine wakes in frame 4.
    t.Kill();
    Step(3);
    EXPECT_THAT(frames, ElementsAre(4));
    // No step follows these two starts, so both entries of 6 can only come from routines that ran
    // through inside StartRoutine.
    owner->StartRoutine(WaitAndNote(t, frames));
    owner->StartRoutine(WaitAndNote(Tween(), frames));
    EXPECT_THAT(frames, ElementsAre(4, 6, 6));
}

} // namespace
} // namespace pelto
