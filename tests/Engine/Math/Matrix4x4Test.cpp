/*
 * Checks the 4x4 matrix as a transform and as a projection. Matrices built from position, rotation
 * and scale are compared with the same steps done by hand on vectors, then taken apart again and
 * inverted. The projection tests feed in points whose place in clip space is known, with the
 * camera looking along +z and depth running from -1 at the near plane to 1 at the far plane.
 * Element access, storage order and refused arguments are covered as well.
 */
#include "Engine/Math/Matrix4x4.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pelto {
namespace {

struct TrsCase {
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
};

// Shared by the move and read-back tests. The scales are all positive, because flat and mirrored
// axes don't read back in the plain way and have tests of their own. The last case is close to a
// 90 degree pitch and mixes very different scales.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-5, 0.5f, 7}, Quaternion::Euler(30, -45, 170), {2, 3, 0.25f}},
    {{100, -200, 300}, Quaternion::Euler(89, 10, 20), {0.01f, 5, 5}},
};

TEST(Matrix4x4Test, TrsMovesPointsLikeScaleThenRotationThenTranslation) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.pos, c.rot, c.scale);
        for (Vector3 p : points) {
            // Scale has to come first, along the object's own axes. Applied after the rotation, an
            // uneven scale would shear the shape.
            Vector3 expected = c.rot * Vector3::Scale(c.scale, p) + c.pos;
            EXPECT_LT(Vector3::Distance(m.MultiplyPoint3x4(p), expected), 1e-4f) << c.pos << " " << p;
            EXPECT_LT(Vector3::Distance(m.MultiplyPoint(p), expected), 1e-4f) << c.pos << " " << p;
            // A direction has no place, so the translation must not show up here.
            EXPECT_EQ(m.MultiplyVector(p), c.rot * Vector3::Scale(c.scale, p)) << c.pos << " " << p;
        }
    }
}

TEST(Matrix4x4Test, TrsReadsBackPositionRotationAndScale) {
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.pos, c.rot, c.scale);
        EXPECT_EQ(m.GetPosition(), c.pos);
        EXPECT_EQ(m.Rotation(), c.rot) << c.pos;
        EXPECT_EQ(m.LossyScale(), c.scale) << c.pos;
    }
}

TEST(Matrix4x4Test, RotationSurvivesAFlatScaleAxis) {
    Quaternion rot = Quaternion::Euler(20, 50, -10);
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, rot, {2, 0, 3});
    // With a y scale of 0 the matrix's second column is all zeros, so the y axis can't be read
    // from it and has to come from the other two.
    EXPECT_EQ(m.Rotation(), rot);
    EXPECT_EQ(m.LossyScale(), Vector3(2, 0, 3));
    // With no axis left there is nothing to recover, and the identity stands in.
    EXPECT_EQ(Matrix4x4::Scale(Vector3::Zero()).Rotation(), Quaternion::Identity());
}

TEST(Matrix4x4Test, MirroringReadsAsNegativeXScale) {
    Quaternion rot = Quaternion::Euler(0, 30, 0);
    Matrix4x4 m = Matrix4x4::TRS(Vector3::Zero(), rot, {-2, 1, 1});
    // A matrix shows that it mirrors, but not which axis was meant, since a flip of another axis
    // plus a rotation gives the same result. The sign is put on x, so this case reads back as it
    // was built.
    EXPECT_EQ(m.LossyScale(), Vector3(-2, 1, 1));
    EXPECT_EQ(m.Rotation(), rot);
}

TEST(Matrix4x4Test, InverseUndoesTheTransform) {
    Matrix4x4 m = Matrix4x4::TRS({-5, 0.5f, 7}, Quaternion::Euler(30, -45, 170), {2, 3, 0.25f});
    EXPECT_EQ(m * m.Inverse(), Matrix4x4::Identity());
    Vector3 p(1, 2, 3);
    EXPECT_LT(Vector3::Distance(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p), 1e-5f);
    // A matrix that flattens an axis can't be undone; the answer is the zero matrix, not an
    // exception.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4Test, DeterminantAndTransposeOfKnownMatrices) {
    // The determinant is the factor by which volume grows: 2 * 3 * 4 = 24. A pure rotation keeps
    // volume, hence 1 below.
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f);
    EXPECT_NEAR(Matrix4x4::Rotate(Quaternion::Euler(10, 20, 30)).Determinant(), 1.0f, 1e-6f);
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Translation sits in column 3, so transposing moves it to row 3 and leaves column 3 as (0, 0,
    // 0, 1).
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.Transpose().GetColumn(3), Vector4(0, 0, 0, 1));
}

TEST(Matrix4x4Test, StorageIsColumnMajorAndIndexedRowColumn) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t(1, 3), 2.0f);
    EXPECT_EQ(t(2, 3), 3.0f);
    // Element (row, column) is at column * 4 + row, so (0, 3) is at 12 and (2, 3) at 14.
    EXPECT_EQ(t.Data()[12], 1.0f);
    EXPECT_EQ(t.Data()[14], 3.0f);
    EXPECT_THROW(t(4, 0), std::out_of_range);
    EXPECT_THROW(t(0, -1), std::out_of_range);
}

TEST(Matrix4x4Test, PerspectiveMapsTheNearAndFarPlanesToGlClipDepth) {
    const float fov = 60, aspect = 0.5f, zNear = 0.3f, zFar = 1000;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // MultiplyPoint divides by w, so these are depths after the perspective divide.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, zNear}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, zFar}).z, 1.0f, 1e-4f);
    // The top of the view at the near plane lands on the top of clip space; aspect widens x.
    float top = zNear * std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    // The field of view is vertical, so half the height at the near plane is zNear * tan(30
    // degrees), and half the width is that times the aspect.
    Vector3 corner = p.MultiplyPoint({top * aspect, top, zNear});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Behind the camera w is negative.
    EXPECT_LT((p * Vector4(0, 0, -1, 1)).w, 0.0f);
}

TEST(Matrix4x4Test, PerspectiveAndOrthoRejectImpossibleVolumes) {
    // In order: near plane at 0, near equal to far, field of view at 0 and at 180, aspect 0, and a
    // box of no width.
    EXPECT_THROW(Matrix4x4::Perspective(60, 1, 0, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(60, 1, 10, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(0, 1, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(180, 1, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(60, 0, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), std::invalid_argument);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoClipSpace) {
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10);
    // The near plane at z = 0.5 goes to -1 and the far plane at z = 10 to +1, the same depth
    // direction as Perspective.
    EXPECT_EQ(o.MultiplyPoint({-2, -1, 0.5f}), Vector3(-1, -1, -1));
    EXPECT_EQ(o.MultiplyPoint({2, 1, 10}), Vector3(1, 1, 1));
}

TEST(Matrix4x4Test, LookAtPlacesAnObjectFacingTheTarget) {
    Vector3 from(1, 2, 3), to(4, 2, 7);
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::Up());
    EXPECT_EQ(m.GetPosition(), from);
    // The direction is (3, 0, 4), of length 5, and lies level, which is why up stays exactly up on
    // the next line.
    EXPECT_EQ(m.MultiplyVector(Vector3::Forward()), (to - from).Normalized());
    EXPECT_EQ(m.MultiplyVector(Vector3::Up()), Vector3::Up());
    // Its inverse is a view matrix: the target sits straight ahead on +z.
    EXPECT_EQ(m.Inverse().MultiplyPoint3x4(to), Vector3(0, 0, 5));
}

} // namespace
} // namespace pelto
