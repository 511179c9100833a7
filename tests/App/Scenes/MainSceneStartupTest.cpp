/*
 * Loads the Main scene in a headless engine and checks that startup begins the clock check and
 * counts one activation without sending a UDP packet. The packet count is taken before the load
 * and compared after thirty further steps, so a late send is caught too.
 */
#include "App/Scenes/MainScene.h"

#include "Engine/Core/Engine.h"
#include "Engine/Net/Network.h"
#include "Engine/Net/UdpSocket.h"
#include "Engine/Platform/DesktopSocialSdk.h"
#include "Engine/Platform/SocialSdk.h"
#include "Lib/Device/AnalyticsInit.h"
#include "Lib/Device/TimeValidator.h"
#include "Support/MainSceneFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

using MainSceneStartupTest = test::MainSceneFixture;

TEST_F(MainSceneStartupTest, TheMainSceneChecksTheClockAndReportsTheStartWithoutAskingAnyServer) {
    const uint64_t sentBefore = UdpSocket::SentCount();
    Load();
    TimeValidator* validator = E().FindObjectOfType<TimeValidator>();
    ASSERT_NE(validator, nullptr);
    ASSERT_NE(E().FindObjectOfType<AnalyticsInit>(), nullptr);
    EXPECT_TRUE(Network::TimeServers().empty()) << "a headless engine asks none";
    // The branch depends on the machine running the test: with a network the routine is still
    // waiting, without one the result is already offline.
    if (Network::IsInternetReachable()) {
        EXPECT_EQ(validator->state, TimeValidateState::Requesting);
        EXPECT_FALSE(validator->validationRoutine.IsNull());
    } else {
        EXPECT_EQ(validator->result, TimeValidationResult::OffLine);
    }
    auto* sdk = dynamic_cast<DesktopSocialSdk*>(&SocialSdk::Current());
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->activationCount(), 1);
    // Coming back from a pause counts as another activation.
    E().SetApplicationPaused(true);
    E().SetApplicationPaused(false);
    EXPECT_EQ(sdk->activationCount(), 2);
    Step(30);
    EXPECT_EQ(UdpSocket::SentCount(), sentBefore) << "no packet left the machine";
}

} // namespace
} // namespace pelto
