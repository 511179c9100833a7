/*
 * Builds the services of a stage scene on a fresh data folder and checks that exactly one of each
 * manager exists, and that two of them can be reached through their static instance.
 */
#include "Game/Stage/SceneServices.h"

#include "Engine/Core/Lifecycle.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Scene/FadeManager.h"
#include "Lib/Scene/TransitionManager.h"
#include "Lib/Sound/SoundManager.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class SceneServicesTest : public test::SaveDataFixture {
protected:
    void SetUp() override { BootOnFreshData(); }
};

TEST_F(SceneServicesTest, AStageSceneGetsOneOfEachSceneWideManager) {
    {
        // The inner block ends the construction before the first frame is stepped and the managers
        // are counted.
        ConstructionScope scope(E());
        SceneServices::Build();
    }
    Step(1);
    EXPECT_EQ(E().FindObjectsOfType<TransitionManager>().size(), 1u);
    EXPECT_EQ(E().FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(E().FindObjectsOfType<VibrationManager>().size(), 1u);
    EXPECT_EQ(E().FindObjectsOfType<FadeManager>().size(), 1u);
    EXPECT_NE(TransitionManager::Instance(), nullptr);
    EXPECT_NE(SoundManager::Instance(), nullptr);
}

} // namespace
} // namespace pelto
