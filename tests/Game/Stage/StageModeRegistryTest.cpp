/*
 * Fills small registries by hand and checks lookup, order, the default and the refusals. A mode
 * counts as playable when it carries a StagePlay, and one registered without it is still found and
 * listed, but passed over as the default.
 */
#include "Game/Stage/StageModeRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

StageMode Playable(const std::string& name, const std::string& tag) {
    StagePlay play;
    play.tunableNames = {"speed"};
    return StageMode{name, tag, play};
}

TEST(StageModeRegistryTest, ModesAreFoundByNameInRegistrationOrderAndTheFirstPlayableIsTheDefault) {
    StageModeRegistry modes;
    modes.Register(StageMode{"later", "LaterData", std::nullopt});
    modes.Register(Playable("glide", "GlideData"));
    modes.Register(Playable("hop", "HopData"));
    ASSERT_NE(modes.Find("hop"), nullptr);
    EXPECT_EQ(modes.Find("hop")->recordTag, "HopData");
    EXPECT_EQ(modes.Find("Hop"), nullptr) << "names are exact";
    EXPECT_EQ(modes.Find("nope"), nullptr);
    EXPECT_EQ(modes.Default().name, "glide") << "a mode with no play is never the default";
    EXPECT_EQ(modes.Names("|"), "later|glide|hop");
    // With the flag set only playable modes are listed, so "later" drops out and the order of the
    // others stays.
    EXPECT_EQ(modes.Names(", ", true), "glide, hop");
}

TEST(StageModeRegistryTest, AModeRegistersOnceWithARecordOfItsOwn) {
    StageModeRegistry modes;
    modes.Register(Playable("glide", "GlideData"));
    EXPECT_THROW(modes.Register(Playable("glide", "OtherData")), std::invalid_argument);
    // The name is new here, but the record tag already belongs to "glide".
    EXPECT_THROW(modes.Register(Playable("hop", "GlideData")), std::invalid_argument)
        << "one stage counter each";
    EXPECT_THROW(modes.Register(Playable("", "HopData")), std::invalid_argument);
    EXPECT_THROW(modes.Register(Playable("hop", "")), std::invalid_argument);
    // The four refused modes left nothing behind in the list.
    EXPECT_EQ(modes.Modes().size(), 1u);
}

TEST(StageModeRegistryTest, ARegistryWithNothingPlayableHasNoDefault) {
    StageModeRegistry modes;
    modes.Register(StageMode{"later", "LaterData", std::nullopt});
    EXPECT_THROW(modes.Default(), std::logic_error);
}

} // namespace
} // namespace pelto
