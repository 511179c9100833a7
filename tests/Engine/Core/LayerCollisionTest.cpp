#include "Engine/Core/Layers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

class LayerCollisionTest : public ::testing::Test {
protected:
    // The matrix is process-wide: leave it as the next test expects it.
    void TearDown() override { Layers::ResetCollisionMatrix(); }
};

TEST_F(LayerCollisionTest, TheCollisionMatrixIsSymmetricAndChecksItsLayers) {
    EXPECT_TRUE(Layers::Collides(3, 20));
    const uint64_t v = Layers::CollisionMatrixVersion();
    Layers::SetCollision(20, 3, false);
    EXPECT_FALSE(Layers::Collides(3, 20));
    EXPECT_FALSE(Layers::Collides(20, 3));
    EXPECT_EQ(Layers::CollisionMask(3), ~(1u << 20));
    EXPECT_NE(Layers::CollisionMatrixVersion(), v);
    EXPECT_THROW(Layers::SetCollision(32, 0, false), std::out_of_range);
    EXPECT_THROW(Layers::SetCollision(0, -1, false), std::out_of_range);
    EXPECT_FALSE(Layers::Collides(0, 40));
    Layers::ResetCollisionMatrix();
    EXPECT_TRUE(Layers::Collides(3, 20));
}

} // namespace
} // namespace pelto
