/*
 * Checks that clips registered under "Sounds/VOICE/" and "Sounds/Voice/" share one entry,
 * whichever spelling is used to register, load or remove them, and that other paths must match
 * exactly.
 */
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioTestClips.h"
#include "Engine/Resources/Resources.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class ClipResourcesTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so it is emptied on both sides of each test.
    void SetUp() override { Resources::Clear(); }
    void TearDown() override { Resources::Clear(); }
};

TEST_F(ClipResourcesTest, BothSpellingsOfTheVoiceFolderReachOneClip) {
    auto yay = test::Tone("yay", 0.1f);
    Resources::Register("Sounds/VOICE/yay", yay);
    // Compares pointers, so the very same clip must come back, not an equal one.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Voice/yay"), yay);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/VOICE/yay"), yay);

    auto other = test::Tone("yay", 0.2f);
    Resources::Register("Sounds/Voice/yay", other);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/VOICE/yay"), other) << "one entry, replaced";
    EXPECT_TRUE(Resources::Unregister("Sounds/VOICE/yay"));
    EXPECT_FALSE(Resources::Exists("Sounds/Voice/yay"));
}

TEST_F(ClipResourcesTest, OnlyThatFolderIsAliasedAndOtherPathsStillCompareExactly) {
    auto clip = test::Tone("x", 0.1f);
    Resources::Register("Sounds/SE/x", clip);
    Resources::Register("Sounds/Voice/x", clip);
    // Near misses: other case, a missing slash, a longer folder name, or the folder not at the
    // start of the path.
    for (const char* other : {"Sounds/se/x", "Sounds/VOICEx", "Sounds/VOICE", "sounds/VOICE/x",
                              "Sounds/voice/x", "Sounds/VOICES/x", "A/Sounds/VOICE/x"}) {
        EXPECT_EQ(Resources::Load<AudioClip>(other), nullptr) << other;
    }
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/SE/x"), clip);
}

} // namespace
} // namespace pelto
