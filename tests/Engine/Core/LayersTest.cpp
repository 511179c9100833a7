/*
 * Checks the table of layer names: fixed names for the engine's layers, and game layers that can
 * be named, renamed and freed. Reads with a bad index give an empty name, while bad definitions
 * throw and leave the table as it was. The table is shared by the whole process, so tear-down
 * frees the game layers.
 */
#include "Engine/Core/Layers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

class LayersTest : public ::testing::Test {
protected:
    // The table is process-wide: leave the game layers free for the next test.
    void TearDown() override {
        for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
            Layers::Define(i, "");
        }
    }
};

TEST_F(LayersTest, EngineLayersHaveTheirBuiltInNames) {
    // Layers 0 to 7 belong to the engine, and some of them have no name.
    const char* expected[Layers::FirstGameLayer] = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (int i = 0; i < Layers::FirstGameLayer; ++i) {
        EXPECT_EQ(Layers::Name(i), expected[i]) << i;
    }
    EXPECT_EQ(Layers::Name(8), "");
    EXPECT_EQ(Layers::Name(-1), "");
    EXPECT_EQ(Layers::Name(32), "");
}

TEST_F(LayersTest, AGameLayerCanBeNamedRenamedAndFreed) {
    Layers::Define(8, "Snow");
    // A layer's own name does not count as already in use.
    Layers::Define(8, "Snow"); // the same again is fine
    EXPECT_EQ(Layers::IndexOf("Snow"), 8);
    // Renaming must also release the old name, so looking up Snow fails from here on.
    Layers::Define(8, "Road");
    EXPECT_EQ(Layers::IndexOf("Snow"), -1);
    EXPECT_EQ(Layers::IndexOf("Road"), 8);
    Layers::Define(8, "");
    EXPECT_EQ(Layers::IndexOf("Road"), -1);
    EXPECT_EQ(Layers::IndexOf(""), -1) << "an unnamed layer is not found by the empty name";
    Layers::Define(31, "Last");
    EXPECT_EQ(Layers::IndexOf("Last"), 31);
}

TEST_F(LayersTest, DefineRefusesEngineLayersIndicesOutOfRangeAndNamesInUse) {
    // Layer 3 has no name, yet it is still refused because it lies below the first game layer.
    EXPECT_THROW(Layers::Define(3, "Mine"), std::out_of_range);
    EXPECT_THROW(Layers::Define(-1, "Mine"), std::out_of_range);
    EXPECT_THROW(Layers::Define(32, "Mine"), std::out_of_range);
    // Names are unique across both groups: Water is held by engine layer 4, and Snow, further
    // down, by game layer 8.
    EXPECT_THROW(Layers::Define(9, "Water"), std::invalid_argument);
    Layers::Define(8, "Snow");
    EXPECT_THROW(Layers::Define(9, "Snow"), std::invalid_argument);
    // The two refused definitions must not have left a name behind.
    EXPECT_EQ(Layers::Name(9), "");
    EXPECT_EQ(Layers::Name(3), "");
}

} // namespace
} // namespace pelto
