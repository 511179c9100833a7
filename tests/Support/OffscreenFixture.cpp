/*
 * Boots an engine that draws into a hidden window and reads a frame back from its screenshot file.
 */
#include "Support/OffscreenFixture.h"

#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace pelto::test {

bool OffscreenFixture::OpenOffscreen(int width, int height, EngineOptions options) {
    options.screenWidth = width;
    options.screenHeight = height;
    options.dataFolder = data.path();
    Boot(options);
    try {
        window = Window::Open({.title = "test", .width = width, .height = height, .visible = false});
    } catch (const std::exception& e) {
        const std::string why = e.what();
        // GTEST_SKIP returns from the function it is in without a value, so it needs a void lambda
        // inside a bool function.
        [&] { GTEST_SKIP() << "no offscreen GL here: " << why; }();
        return false;
    }
    window->PumpEvents(E());
    renderer = FrameRenderer::Create(*window);
    renderer->Attach(E());
    return true;
}

void OffscreenFixture::TearDown() {
    // Dropped in reverse of their making: the renderer was created on the window and attached to
    // the engine.
    renderer.reset();
    window.reset();
    EngineFixture::TearDown();
}

std::shared_ptr<Texture2D> OffscreenFixture::Shot() {
    ScreenCapture::CaptureScreenshot("shot.png");
    // The file is there only once a frame has run.
    Step();
    const std::string bytes = Files::ReadAllText(data.path() / "shot.png");
    return Texture2D::DecodePNG(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace pelto::test
