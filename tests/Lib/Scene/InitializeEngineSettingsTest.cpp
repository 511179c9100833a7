/*
 * Checks the two startup hooks, their names in the registry and the frame rate and touch settings
 * found on a booted engine.
 */
#include "Lib/Scene/InitializeEngineSettings.h"
#include "Lib/Scene/InitializeEditorChecker.h"

#include "Engine/Core/EngineStartup.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace pelto {
namespace {

class InitializeEngineSettingsTest : public test::EngineFixture {};

TEST_F(InitializeEngineSettingsTest, EveryEngineStartsAtSixtyFramesASecondWithMultiTouchOff) {
    // The test installs nothing itself, so both names must be registered already; other hooks may
    // be present too.
    EXPECT_THAT(EngineStartup::Names(), testing::IsSupersetOf({InitializeEngineSettings::StartupName,
                                                               InitializeEditorChecker::StartupName}));
    EXPECT_EQ(E().screen().targetFrameRate, 60);
    EXPECT_FALSE(E().input().multiTouchEnabled);
}

TEST_F(InitializeEngineSettingsTest, InstallingAgainRegistersNothingTwice) {
    InitializeEngineSettings::Install();
    InitializeEditorChecker::Install();
    const auto names = EngineStartup::Names();
    // Names are counted, not just looked up, because a second registration would also be found.
    EXPECT_EQ(std::count(names.begin(), names.end(), InitializeEngineSettings::StartupName), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), InitializeEditorChecker::StartupName), 1);
}

} // namespace
} // namespace pelto
