/*
 * Checks a camera's settings and what is worked out from them: the viewport in pixels, the aspect,
 * the matrices and the lists of active cameras. The viewport is kept as fractions of its target,
 * either the screen or a render texture, and turned into pixels when asked for, so a new screen
 * size or target shows without setting the camera again. Settings out of range are clamped,
 * ignored or refused with an exception, depending on the setting.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

class CameraTest : public test::EngineFixture {
protected:
    Camera& Make() { return SceneObject::Create("Camera").AddComponent<Camera>(); }
};

TEST_F(CameraTest, TheAspectIsTheViewportsShareOfTheScreenInPixels) {
    E().screen().SetSize(1080, 1920);
    Camera& camera = Make();
    EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
    // The rectangle is in fractions: half of 1920 is 960 pixels, which gives an aspect of 1080 /
    // 960 = 1.125.
    camera.SetRect(Rect(0, 0, 1, 0.5f));
    EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 960.0f) << "half the height, same width";
    EXPECT_EQ(camera.pixelRect(), Rect(0, 0, 1080, 960));
    // The stored rectangle still covers half the height, now 540 pixels, so the aspect becomes 4
    // without another SetRect.
    E().screen().SetSize(2160, 1080);
    EXPECT_FLOAT_EQ(camera.aspect(), 2160.0f / 540.0f) << "the aspect follows a new screen size at once";
}

TEST_F(CameraTest, ACameraWithARenderTextureMeasuresItsViewportInTheTexture) {
    E().screen().SetSize(1080, 1920);
    Camera& camera = Make();
    camera.targetTexture = std::make_shared<RenderTexture>(200, 100);
    // The right half of a 200 by 100 texture starts at x = 100 and is 100 wide, hence square.
    // Without the texture the same fractions give 540 of the screen's 1080 pixels.
    camera.SetRect(Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(camera.pixelRect(), Rect(100, 0, 100, 100));
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f) << "the screen's shape does not matter";
    camera.targetTexture.reset();
    EXPECT_EQ(camera.pixelRect(), Rect(540, 0, 540, 1920));
}

TEST_F(CameraTest, AViewportIsClippedToTheScreenAndAnEmptyOneHasAspectOne) {
    Camera& camera = Make();
    // Clipping cuts the edges and does not shift the rectangle: x runs from -0.5 to 0.5 and keeps
    // 0 to 0.5, y runs from 0.25 to 2.25 and keeps 0.25 to 1.
    camera.SetRect(Rect(-0.5f, 0.25f, 1, 2));
    EXPECT_EQ(camera.rect(), Rect(0, 0.25f, 0.5f, 0.75f));
    // Width over height would be 0 / 0 here; an aspect of 1 keeps NaN out of whatever is computed
    // from it.
    camera.SetRect(Rect(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(camera.aspect(), 1.0f);
    camera.SetRect(Rect(0, 0, std::numeric_limits<float>::quiet_NaN(), 1));
    EXPECT_EQ(camera.rect(), Rect(0.5f, 0.5f, 0, 0)) << "a rectangle that is not a number changes nothing";
}

TEST_F(CameraTest, TheFieldOfViewStaysWithinItsRangeAndIgnoresNaN) {
    struct Case {
        float set;
        float expected;
    };
    for (const Case& c :
         {Case{67.5f, 67.5f}, Case{0, Camera::MinFieldOfView}, Case{-5, Camera::MinFieldOfView},
          Case{200, Camera::MaxFieldOfView}, Case{std::numeric_limits<float>::infinity(), 179}}) {
        // A camera for each case, so that an ignored value would show as the default and not as
        // the result of the case before.
        Camera& camera = Make();
        camera.SetFieldOfView(c.set);
        EXPECT_EQ(camera.fieldOfView(), c.expected) << c.set;
    }
    Camera& camera = Make();
    EXPECT_EQ(camera.fieldOfView(), 60) << "the default";
    // NaN fails every ordered comparison, so clamping alone cannot be relied on to stop it.
    camera.SetFieldOfView(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(camera.fieldOfView(), 60);
}

TEST_F(CameraTest, ClipPlanesMustBePositiveAndInOrder) {
    Camera& camera = Make();
    camera.SetClipPlanes(0.5f, 200);
    EXPECT_EQ(camera.nearClipPlane(), 0.5f);
    EXPECT_EQ(camera.farClipPlane(), 200);
    // The three refusals cover a near plane at zero, a range without depth and a far plane at
    // infinity.
    EXPECT_THROW(camera.SetClipPlanes(0, 10), std::invalid_argument);
    EXPECT_THROW(camera.SetClipPlanes(10, 10), std::invalid_argument);
    EXPECT_THROW(camera.SetClipPlanes(1, std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_EQ(camera.nearClipPlane(), 0.5f) << "a refused pair changes nothing";
}

TEST_F(CameraTest, ThePointAheadOfTheCameraProjectsToTheMiddleOfTheView) {
    E().screen().SetSize(1080, 2160);
    Camera& camera = Make();
    // Away from the origin and turned about two axes, so that a mistake in either part of the view
    // matrix would move the projected point.
    camera.transform().SetPosition(Vector3(3, 4, 5));
    camera.transform().SetRotation(Quaternion::Euler(20, 30, 0));
    camera.SetFieldOfView(67.5f);
    const Vector3 ahead = camera.transform().position() + camera.transform().forward() * 10;
    // At distance 10 the view's top edge lies 10 * tan(33.75°), about 6.68, above the axis. Only
    // the vertical angle counts, so the screen's shape plays no part.
    const Vector3 up = ahead + camera.transform().up() * (10 * std::tan(67.5f * 0.5f * 3.14159265f / 180));
    auto project = [&](Vector3 world) {
        const Vector3 local = camera.worldToCameraMatrix().MultiplyPoint(world);
        const Vector4 clip = camera.projectionMatrix() * Vector4(local.x, local.y, local.z, 1);
        // Dividing by w gives normalised coordinates, in which the middle of the view is 0 and its
        // top edge is 1.
        return Vector3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    };
    const Vector3 middle = project(ahead);
    EXPECT_NEAR(middle.x, 0, 1e-5f);
    EXPECT_NEAR(middle.y, 0, 1e-5f);
    EXPECT_NEAR(project(up).y, 1, 1e-4f) << "half the vertical field of view reaches the top edge";
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedSoAndAllCamerasListsTheEnabledOnes) {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
    Camera& ui = Make();
    Camera& first = Make();
    first.gameObject().tag = "MainCamera";
    Camera& second = Make();
    second.gameObject().tag = "MainCamera";
    // The oldest camera is passed over because it has no tag. The list of all cameras ignores tags
    // and keeps the order of creation.
    EXPECT_EQ(Camera::main(), &first);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&ui, &first, &second}));
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&ui, &second}));
    EXPECT_EQ(first.depthTextureMode, DepthTextureMode::None) << "no depth texture unless asked for";
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(CameraTest, CopyFromTakesEverySettingButTheHalos) {
    Camera& a = SceneObject::Create("A").AddComponent<Camera>();
    Camera& b = SceneObject::Create("B").AddComponent<Camera>();
    a.SetFieldOfView(20);
    a.SetClipPlanes(2, 30);
    a.SetDepth(4);
    a.SetRect(Rect(0.25f, 0, 0.5f, 1));
    a.backgroundColor = Color::Red();
    a.targetTexture = std::make_shared<RenderTexture>(8, 8);
    a.cullingMask = 1 << 3;
    // Gives a an outline to lose: with an empty list on both sides the last check would prove
    // nothing.
    a.outlines.push_back(std::make_shared<CameraOutline>());
    b.CopyFrom(a);
    EXPECT_FLOAT_EQ(b.fieldOfView(), 20);
    EXPECT_FLOAT_EQ(b.nearClipPlane(), 2);
    EXPECT_FLOAT_EQ(b.farClipPlane(), 30);
    EXPECT_FLOAT_EQ(b.depth(), 4);
    EXPECT_EQ(b.rect(), Rect(0.25f, 0, 0.5f, 1));
    EXPECT_EQ(b.backgroundColor, Color::Red());
    // Compares pointers, so both cameras must draw into the same texture and not into equal ones.
    EXPECT_EQ(b.targetTexture, a.targetTexture);
    EXPECT_EQ(b.cullingMask, 1 << 3);
    EXPECT_TRUE(b.outlines.empty());
}

} // namespace
} // namespace pelto
