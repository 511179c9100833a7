/*
 * Checks that TurnOnDepthBuffer switches the camera on its own object to a depth texture, and that
 * it logs a message when there is no camera.
 */
#include "Lib/Effects/TurnOnDepthBuffer.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

using TurnOnDepthBufferTest = test::EngineFixture;

TEST_F(TurnOnDepthBufferTest, TheCameraOnItsObjectRendersADepthTextureOnceTheSceneStarts) {
    SceneObject& o = SceneObject::Create("camera");
    Camera& camera = o.AddComponent<Camera>();
    o.AddComponent<TurnOnDepthBuffer>();
    // Still None after AddComponent: the mode changes in the first frame, not when the component
    // is added.
    EXPECT_EQ(camera.depthTextureMode, DepthTextureMode::None);
    Step();
    EXPECT_EQ(camera.depthTextureMode, DepthTextureMode::Depth);
}

TEST_F(TurnOnDepthBufferTest, AnObjectWithoutACameraIsReported) {
    SceneObject::Create("nothing").AddComponent<TurnOnDepthBuffer>();
    Step();
    EXPECT_TRUE(log.Contains("has no camera"));
}

} // namespace
} // namespace pelto
