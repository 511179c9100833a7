#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace pelto {

class Engine;
class Window;

// Per-frame cost of drawing, split the way the profile reports it.
struct RenderStats {
    double sceneSeconds = 0;     // cameras: meshes, sprites, particles, trails
    double interfaceSeconds = 0; // the interface and the overlay
    int drawCalls = 0;
    int meshUploads = 0;
    int textureUploads = 0;
    size_t meshUploadBytes = 0; // vertices and indices sent, whole meshes or the parts that changed
};

// Draws an engine's loaded scenes into a window's GL context each frame: every enabled camera in depth
// order (render-texture cameras first), then the interface, then the overlay pass's pictures, then
// writes the screen captures asked for, then shows the picture. What it draws comes from the engine's
// drawables list (RenderState::drawables), never from a walk over every object. Attach installs it as the
// engine's Render hook and marks the engine as having a renderer; the window must outlive it, and the engine
// must outlive the attachment (Detach, or destroy the renderer, first).
class FrameRenderer {
public:
    static std::unique_ptr<FrameRenderer> Create(Window& window);
    virtual ~FrameRenderer() = default;

    virtual void Attach(Engine& engine) = 0;
    virtual void Detach() = 0;
    // Draws one frame now (the hook calls this).
    virtual void Draw(Engine& engine) = 0;
    virtual const RenderStats& LastFrame() const = 0;
};

} // namespace pelto
