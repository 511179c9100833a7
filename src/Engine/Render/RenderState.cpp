/*
 * Reads and writes the current engine's render state: the ambient light is changed in place, while
 * overlay pictures and capture paths are queued there for later, so nothing is drawn or written
 * here.
 */
#include "Engine/Render/RenderState.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/PersistentData.h"

namespace pelto {

Color RenderSettings::AmbientLight() {
    return Engine::Current().render().ambientLight;
}

void RenderSettings::SetAmbientLight(Color c) {
    Engine::Current().render().ambientLight = c;
}

void GUI::DrawTexture(Rect position, const std::shared_ptr<Texture2D>& texture, Color tint) {
    Quad2D q;
    q.rect = position;
    q.color = tint;
    q.texture = texture;
    Engine::Current().render().overlay.quads.push_back(std::move(q));
}

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& filename) {
    RenderState& state = Engine::Current().render();
    std::filesystem::path path = filename.is_absolute() ? filename : PersistentData::Path() / filename;
    // The request is dropped, not queued, when no renderer is set, so paths do not pile up
    // headless.
    if (!state.hasRenderer) {
        Log::Warningf("no renderer: the screen capture '{}' is not written", path.string());
        return;
    }
    state.captureRequests.push_back(std::move(path));
}

} // namespace pelto
