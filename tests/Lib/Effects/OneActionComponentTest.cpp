/*
 * Steps a test engine frame by frame to check when a one-shot component runs its action and what
 * becomes of its object afterwards. The tests watch the object through a Ref, which turns false
 * once the object is destroyed.
 */
#include "Lib/Effects/OneActionComponent.h"

#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using OneActionComponentTest = test::EngineFixture;

TEST_F(OneActionComponentTest, TheActionRunsOnceInTheNextFrameAndTheObjectGoes) {
    SceneObject& o = SceneObject::Create("later");
    OneActionComponent& one = o.AddComponent<OneActionComponent>();
    std::vector<int> frames;
    // Storing frame numbers instead of a count lets one comparison with a single 1 show both that
    // the action ran once and that it ran in the first stepped frame.
    one.SetAction([&] { frames.push_back(Time::FrameCount()); });
    EXPECT_TRUE(one.hasAction);
    EXPECT_TRUE(frames.empty());
    Ref<SceneObject> alive(o);
    Step(3);
    EXPECT_THAT(frames, ElementsAre(1));
    EXPECT_FALSE(alive);
}

TEST_F(OneActionComponentTest, WithoutAnActionNothingHappensAndTheObjectStays) {
    SceneObject& o = SceneObject::Create("idle");
    o.AddComponent<OneActionComponent>();
    Ref<SceneObject> alive(o);
    Step(3);
    EXPECT_TRUE(alive);
}

TEST_F(OneActionComponentTest, AnEmptyActionIsRefusedAndAThrowingOneStillRemovesTheObject) {
    SceneObject& o = SceneObject::Create("bad");
    OneActionComponent& one = o.AddComponent<OneActionComponent>();
    // The refused call must leave hasAction false, so the component still accepts a proper action
    // afterwards.
    EXPECT_THROW(one.SetAction({}), std::invalid_argument);
    EXPECT_FALSE(one.hasAction);
    int runs = 0;
    one.SetAction([&] {
        ++runs;
        // The exception must end up in the log and not escape from Step, or the checks below would
        // not be reached.
        throw std::runtime_error("boom");
    });
    Ref<SceneObject> alive(o);
    Step(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(log.Contains("boom"));
}

} // namespace
} // namespace pelto
