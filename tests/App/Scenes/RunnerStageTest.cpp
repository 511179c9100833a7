#include "App/Scenes/RunnerStageFixture.h"

#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/StageScaler.h"
#include "Game/Stage/StageProgression.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class RunnerStageTest : public test::RunnerStageFixture {};

TEST_F(RunnerStageTest, TheStageWaitsBehindItsTitleUntilATapOnIt) {
    Load();
    EXPECT_EQ(Manager(), nullptr) << "the controller sleeps behind the title";
    Step(30);
    EXPECT_EQ(Manager(), nullptr);
    TapTitle();
    StageManager* m = Manager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->player);
    EXPECT_EQ(m->player->crntState, ActorState::Run);
    EXPECT_FALSE(Title().titlePanel->activeSelf());
}

TEST_F(RunnerStageTest, TheRightWeaponsClearTheFirstStageWithAPerfect) {
    Load();
    TapTitle();
    const std::optional<Result> result = Play(true);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, Result::Perfect);
}

} // namespace
} // namespace pelto
