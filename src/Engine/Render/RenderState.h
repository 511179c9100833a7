#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Render/DrawList2D.h"
#include "Engine/Render/DrawableRegistry.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace pelto {

class Camera;

// What one engine's frame hands the renderer besides the scene: the ambient light, the overlay
// pictures of this frame, and the screen captures asked for. A headless run without a renderer keeps
// the same state, so the game behaves alike; only the pictures are missing.
struct RenderState {
    Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    // Filled by the overlay pass (GUI::DrawTexture), drawn over everything; emptied before each pass.
    DrawList2D overlay;
    // PNG files to write with the next finished picture, in the order asked for.
    std::vector<std::filesystem::path> captureRequests;
    // Whether the start-up splash screen has finished (there is none on desktop).
    bool splashScreenFinished = true;
    // Set by the renderer in use; false headless without one.
    bool hasRenderer = false;
    // The cameras, lights and drawing components taking part, kept with or without a renderer.
    DrawableRegistry drawables;
    // Set by the renderer in use: draws one camera at once (Camera::Render).
    std::function<void(Camera&)> renderCamera;
};

// The engine's render settings facade.
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(Color c);
};

// Immediate-mode drawing for the overlay pass (Behaviour::OnOverlay): each call adds a picture over
// everything else for this frame only.
class GUI {
public:
    // `position` in pixels from the bottom-left; null texture is plain white.
    static void DrawTexture(Rect position, const std::shared_ptr<Texture2D>& texture, Color tint);
};

class ScreenCapture {
public:
    // Asks for the next finished frame as a PNG file. A relative name lands in the persistent data
    // folder. The file appears once the renderer has drawn that frame (written atomically), so callers
    // wait for it; headless without a renderer nothing is written and a warning says so.
    static void CaptureScreenshot(const std::filesystem::path& filename);
};

} // namespace pelto
