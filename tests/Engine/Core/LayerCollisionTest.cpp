/*
 * Checks the table that says which pairs of the 32 layers collide, including its symmetry, its
 * index checks and its lifetime. The table lives in the current engine, so a new engine starts
 * afresh. Without an engine, reads still answer with defaults while writes throw.
 */
#include "Engine/Core/Layers.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

// The matrix belongs to the engine: each test's fresh engine starts with every pair meeting.
using LayerCollisionTest = test::EngineFixture;

TEST_F(LayerCollisionTest, TheCollisionMatrixIsSymmetricAndChecksItsLayers) {
    EXPECT_TRUE(Layers::Collides(3, 20));
    const uint64_t v = Layers::CollisionMatrixVersion();
    Layers::SetCollision(20, 3, false);
    EXPECT_FALSE(Layers::Collides(3, 20));
    EXPECT_FALSE(Layers::Collides(20, 3));
    // Layer 3 keeps every bit except bit 20, which gives 0xFFEFFFFF.
    EXPECT_EQ(Layers::CollisionMask(3), ~(1u << 20));
    EXPECT_NE(Layers::CollisionMatrixVersion(), v);
    // Either argument may be the bad one. Valid indices run from 0 to 31.
    EXPECT_THROW(Layers::SetCollision(32, 0, false), std::out_of_range);
    EXPECT_THROW(Layers::SetCollision(0, -1, false), std::out_of_range);
    // Reading with a bad index answers false, where writing throws.
    EXPECT_FALSE(Layers::Collides(0, 40));
    Layers::ResetCollisionMatrix();
    EXPECT_TRUE(Layers::Collides(3, 20));
}

TEST_F(LayerCollisionTest, ANewEngineStartsWithEveryPairMeetingAndWithoutOneTheMatrixCannotChange) {
    Layers::SetCollision(4, 9, false);
    // Boots a second engine within the test, replacing the one that held the change.
    Boot(EngineOptions{});
    EXPECT_TRUE(Layers::Collides(4, 9)) << "the change went with the old engine";
    EXPECT_EQ(Layers::CollisionMask(9), ~0u);

    engine.reset();
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_TRUE(Layers::Collides(4, 9)) << "with no engine, every pair meets";
    EXPECT_FALSE(Layers::Collides(4, 32));
    EXPECT_EQ(Layers::CollisionMask(-1), 0u);
    // Both indices are valid here, so the throw comes from having no engine to store the change
    // in.
    EXPECT_THROW(Layers::SetCollision(4, 9, false), std::logic_error);
    EXPECT_THROW(Layers::ResetCollisionMatrix(), std::logic_error);
}

} // namespace
} // namespace pelto
