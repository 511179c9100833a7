/*
 * Checks the conversion between layer names, layer numbers and bit masks. Lookups that find
 * nothing give -1 or an empty name, while building a mask skips unknown names and logs a warning.
 * No engine is needed, but names defined by a test outlive it and must be cleared.
 */
#include "Engine/Core/LayerMask.h"

#include "Engine/Core/Layers.h"
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace pelto {
namespace {

class LayerMaskTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Engine layers cannot be redefined, so the loop starts at the first game layer.
        for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
            Layers::Define(i, "");
        }
    }
};

TEST_F(LayerMaskTest, NamesAndNumbersConvertBothWays) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("water"), -1) << "names are case-sensitive";
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST_F(LayerMaskTest, GetMaskSetsOneBitPerNamedLayerAndWarnsOfUnknownNames) {
    Layers::Define(31, "Top");
    LogCapture log;
    EXPECT_EQ(LayerMask::GetMask(), 0);
    // Default is layer 0 and Water is layer 4, so the mask is 1 + 16 = 17.
    EXPECT_EQ(LayerMask::GetMask("Default", "Water"), 0b10001);
    EXPECT_EQ(LayerMask::GetMask(std::string("UI")), 0b100000);
    EXPECT_EQ(LayerMask::GetMask("Top"), INT_MIN) << "layer 31 is the sign bit";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // The misspelt name adds no bit, leaving Water's 16, and causes the single warning that must
    // quote it.
    EXPECT_EQ(LayerMask::GetMask("Water", "Watr"), 0b10000);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Watr"));
}

} // namespace
} // namespace pelto
