/*
 * Converts quaternions, vectors and matrices to glm and back, and checks that components keep
 * their meaning even where the two libraries store them differently.
 */
#include "Engine/Math/GlmConvert.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(GlmConvertTest, QuaternionKeepsItsComponentsAcrossTheDifferentOrder) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    glm::quat g = ToGlm(q);
    EXPECT_EQ(g.w, q.w);
    EXPECT_EQ(g.x, q.x);
    Quaternion back = FromGlm(g);
    EXPECT_EQ(back.w, q.w);
    EXPECT_EQ(back.z, q.z);
    // Both rotate a vector the same way.
    EXPECT_EQ(FromGlm(g * ToGlm(Vector3(1, 2, 3))), q * Vector3(1, 2, 3));
}

TEST(GlmConvertTest, MatrixKeepsItsColumnMajorLayout) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 30, 0), {1, 2, 1});
    glm::mat4 g = ToGlm(m);
    // glm indexes column first, so g[3][0] is the x translation, which Matrix4x4 reads as m(0, 3).
    EXPECT_EQ(g[3][0], 1.0f);
    EXPECT_EQ(g[1][1], m(1, 1));
    EXPECT_EQ(FromGlm(g), m);
}

} // namespace
} // namespace pelto
