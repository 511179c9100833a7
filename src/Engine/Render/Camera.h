#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/CameraOutline.h"
#include "Engine/Render/DepthTextureMode.h"
#include "Engine/Render/RenderTexture.h"

#include <memory>
#include <vector>

namespace pelto {

// A perspective camera at its node, looking along the node's forward. The renderer draws through the
// enabled cameras in depth order (lowest first); headless runs keep the same settings so the game's
// camera work can be checked without a window.
class Camera : public Behaviour {
public:
    // Vertical field of view in degrees, kept within [MinFieldOfView, MaxFieldOfView]; a value that is
    // not a number is ignored.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    static constexpr float MinFieldOfView = 0.00001f;
    static constexpr float MaxFieldOfView = 179.0f;

    // Throws std::invalid_argument unless 0 < near < far, both finite.
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void SetClipPlanes(float nearPlane, float farPlane);

    // Draw order among cameras; a non-finite value is ignored.
    float depth() const { return depth_; }
    void SetDepth(float value);

    // The part of the screen drawn into, normalised (0..1 both ways, from the bottom-left). Clipped to
    // the screen; a rectangle that is not finite is ignored.
    Rect rect() const { return rect_; }
    void SetRect(Rect normalized);
    // The viewport in pixels of the target: the render texture when there is one, else the screen.
    Rect pixelRect() const;
    // Width over height of the viewport in pixels; 1 for an empty viewport.
    float aspect() const;

    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Null draws to the screen; otherwise the camera draws into this picture, before the screen's
    // cameras, so they can show it the same frame.
    std::shared_ptr<RenderTexture> targetTexture;

    // The layers drawn (bit i for layer i): meshes, sprites, particles, trails, lines and
    // world labels on other layers are left out.
    int cullingMask = ~0;
    // Halos drawn over the camera's picture after it, in order (see CameraOutline).
    std::vector<std::shared_ptr<CameraOutline>> outlines;
    // Takes every setting of `other` (field of view, clip planes, depth, rectangle, background, target,
    // culling mask), not its halos.
    void CopyFrom(const Camera& other);

    // Into OpenGL clip space from the camera's own space (+z forward, as the engine's nodes are).
    Matrix4x4 projectionMatrix() const;
    // World to the camera's own space (the node's scale is not applied).
    Matrix4x4 worldToCameraMatrix() const;

    // Draws the camera once now, into its target texture (its pixels read back) or the screen, outside
    // the frame's own drawing. Without a renderer (headless) nothing is drawn.
    void Render();

    // Asks the renderer to keep a depth texture of what this camera draws, for effects that read it.
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // While depthTextureMode is Depth: the depth of the opaque meshes this camera sees (on its culling
    // mask), one value per pixel of its viewport, 0 at the near plane to 1 at the far plane and 1
    // where nothing is (format RenderTextureFormat::Depth). Made on first ask at the viewport's size
    // and remade when that changes; the renderer draws it before the camera's own picture each frame,
    // so materials of that picture can show its `pixels` the same frame. Null while the mode is None.
    std::shared_ptr<RenderTexture> depthTexture() const;
    // The distance in front of the camera that a depth texture value stands for (the near plane for 0,
    // the far plane for 1).
    float LinearEyeDepth(float depth) const;

    // The first enabled camera tagged "MainCamera" in the current engine, or null.
    static Camera* main();
    // Every enabled camera of the current engine, in scene order.
    static std::vector<Camera*> allCameras();

    // Lists the camera with its engine's drawables while it takes part.
    void OnEnable() final;
    void OnDisable() final;

private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    float depth_ = 0;
    Rect rect_{0, 0, 1, 1};
    mutable std::shared_ptr<RenderTexture> depthTexture_;
};

} // namespace pelto
