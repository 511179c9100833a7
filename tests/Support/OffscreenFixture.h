#pragma once

#include "Engine/Platform/Window.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/Texture2D.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <memory>

namespace pelto::test {

// An engine that draws with the real renderer into a hidden window of its own, for tests that look at
// pictures. Where the machine has no offscreen GL the test is skipped.
class OffscreenFixture : public EngineFixture {
protected:
    // Boots the engine with a screen of this size and the fixture's data folder, opens the window and
    // attaches the renderer. False, with the test marked skipped, when there is no GL here: SetUp
    // should return then.
    bool OpenOffscreen(int width, int height, EngineOptions options = {});
    void TearDown() override;

    // Draws one frame and returns it as the PNG the screen capture wrote into the data folder.
    std::shared_ptr<Texture2D> Shot();

    TempDir data;
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
};

} // namespace pelto::test
