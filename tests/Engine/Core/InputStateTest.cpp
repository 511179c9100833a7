/*
 * Checks how queued input turns into state and how application pause changes are announced. Input
 * calls only add to a queue, and the next frame applies it in order and keeps the applied list
 * readable until the following frame replaces it. Pausing takes another path: it acts at once,
 * without a frame, telling behaviours first and listeners second.
 */
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using Kind = InputState::Kind;

class InputStateTest : public test::EngineFixture {};

TEST_F(InputStateTest, TheAppliedEventsAreWhatTheLastInputStepAppliedInTheOrderQueued) {
    InputState& input = E().input();
    EXPECT_TRUE(input.AppliedEvents().empty());
    input.QueuePointerDown({1, 2});
    input.QueueKeyDown(KeyCode::Escape);
    input.QueuePointerMove({3, 4});
    input.QueuePointerDown({5, 6}); // a second press while held changes nothing but is still applied
    Step();
    const auto& applied = input.AppliedEvents();
    // Guards the indexing below. All four events are listed, including the press made while the
    // pointer was already down.
    ASSERT_EQ(applied.size(), 4u);
    EXPECT_EQ(applied[0].kind, Kind::PointerDown);
    EXPECT_EQ(applied[0].position, Vector2(1, 2));
    EXPECT_EQ(applied[1].kind, Kind::KeyDown);
    EXPECT_EQ(applied[1].key, KeyCode::Escape);
    EXPECT_EQ(applied[2].kind, Kind::PointerMove);
    EXPECT_EQ(applied[3].position, Vector2(5, 6));
    // The pointer ends where the last event put it, past the move to (3, 4).
    EXPECT_EQ(input.PointerPosition(), Vector2(5, 6));

    // Queued during a frame: applied by the next one, and a frame with none applies none.
    input.QueuePointerUp({7, 8});
    EXPECT_EQ(input.AppliedEvents().size(), 4u) << "kept until the next input step";
    Step();
    ASSERT_EQ(input.AppliedEvents().size(), 1u);
    EXPECT_EQ(input.AppliedEvents()[0].kind, Kind::PointerUp);
    // Nothing was queued since the last frame, so the list must be emptied and not left holding
    // the pointer release.
    Step();
    EXPECT_TRUE(input.AppliedEvents().empty());
}

struct PauseWatcher : Behaviour {
    // Must be set before the first pause change, because the callback uses it without a null
    // check.
    std::vector<std::string>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(paused ? "told pause" : "told resume"); }
};

TEST_F(InputStateTest, EachChangeOfThePauseIsRaisedOnceAfterTheBehavioursWereTold) {
    std::vector<std::string> calls;
    SceneObject::Create("Watcher").AddComponent<PauseWatcher>().calls = &calls;
    Step();
    // Writes to the same list as the watcher, which is what makes the order between the two kinds
    // of notice visible.
    E().applicationPauseChanged.AddListener(
        [&calls](bool paused) { calls.push_back(paused ? "raised pause" : "raised resume"); });
    // Three calls but two real changes, so four entries are expected: a told and a raised one for
    // each change.
    E().SetApplicationPaused(true);
    E().SetApplicationPaused(true); // no change
    E().SetApplicationPaused(false);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"told pause", "raised pause", "told resume", "raised resume"}));
}

} // namespace
} // namespace pelto
