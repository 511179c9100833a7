/*
 * Checks that an AnalyticsInit component initialises the current social SDK once, reports an
 * activation at its start and reports another on each return from a pause. The fixture makes a
 * DesktopSocialSdk current before a test adds the component, then the tests compare its counters
 * with the lines in the engine's log.
 */
#include "Lib/Device/AnalyticsInit.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/DesktopSocialSdk.h"
#include "Engine/Platform/SocialSdk.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelto {
namespace {

class AnalyticsInitTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SocialSdk::SetCurrent(sdk);
    }

    int ActivationLines() const {
        int n = 0;
        for (const std::string& m : log.Messages(LogLevel::Info)) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            n += m.rfind("social SDK: app activation ", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<DesktopSocialSdk> sdk = std::make_shared<DesktopSocialSdk>();
};

TEST_F(AnalyticsInitTest, AStartInitialisesTheSdkAndReportsOneActivation) {
    EXPECT_FALSE(sdk->IsInitialized());
    SceneObject::Create("AnalyticsInit").AddComponent<AnalyticsInit>();
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_EQ(sdk->initCount(), 1);
    EXPECT_EQ(sdk->activationCount(), 1);
    Step(60);
    EXPECT_EQ(sdk->activationCount(), 1) << "nothing per frame";
    EXPECT_EQ(ActivationLines(), 1);
    EXPECT_TRUE(log.Contains("social SDK: app activation 1"));
}

TEST_F(AnalyticsInitTest, EachReturnFromTheBackgroundReportsOneMoreAndGoingThereNone) {
    SceneObject::Create("AnalyticsInit").AddComponent<AnalyticsInit>();
    // Pausing leaves the count at 1 and resuming makes it 2; the second pair takes it to 3.
    E().SetApplicationPaused(true);
    EXPECT_EQ(sdk->activationCount(), 1);
    E().SetApplicationPaused(false);
    EXPECT_EQ(sdk->activationCount(), 2);
    E().SetApplicationPaused(true);
    E().SetApplicationPaused(false);
    EXPECT_EQ(sdk->activationCount(), 3);
    EXPECT_EQ(sdk->initCount(), 1) << "initialised once";
    EXPECT_EQ(ActivationLines(), 3);
}

TEST_F(AnalyticsInitTest, EachEngineHasItsOwnSdkAndADesktopOneByDefault) {
    // With the fixture's SDK set aside, Current() supplies another instance, and the component
    // must initialise that one.
    SocialSdk::SetCurrent(nullptr);
    SocialSdk& fresh = SocialSdk::Current();
    EXPECT_NE(&fresh, sdk.get());
    EXPECT_FALSE(fresh.IsInitialized());
    SceneObject::Create("AnalyticsInit").AddComponent<AnalyticsInit>();
    EXPECT_TRUE(fresh.IsInitialized());
    EXPECT_EQ(sdk->activationCount(), 0) << "the one set aside heard nothing";
    EXPECT_THROW(fresh.Init(nullptr), std::invalid_argument);
}

} // namespace
} // namespace pelto
