/*
 * Tests capturing the screen into a PNG file and reading that file back as a texture or sprite.
 * SetUp boots a small engine on a temporary data folder and loads a scene holding the manager and
 * a blue camera; no renderer is attached until a test calls OpenRenderer. A capture passes through
 * a before hook, the drawn frame, an after hook and a done callback, so the tests change the
 * camera's background in the hooks and look at the saved colour. The remaining tests cover a
 * missing renderer, unreadable files and refused calls.
 */
#include "Lib/Device/ScreenShotManager.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Storage/Files.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

// Width and height differ, so a picture saved with the two swapped would fail the size checks.
constexpr int kWidth = 64;
constexpr int kHeight = 96;

std::shared_ptr<Texture2D> ReadPicture(const std::string& path) {
    const std::string bytes = Files::ReadAllText(path);
    // The string serves as a plain byte buffer here. The span only points into it, so `bytes` has
    // to live until decoding is done.
    return Texture2D::DecodePNG(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void WritePicture(const std::string& path, Color color) {
    Texture2D picture(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            picture.SetPixel(x, y, color);
        }
    }
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    Files::WriteAllTextAtomic(path, std::string(png.begin(), png.end()));
}

// Allows 0.02 per channel, about 5 steps out of 255, for rounding on the way through the renderer
// and the 8-bit file. Alpha is not compared.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// A scene with the manager and a camera, drawn by the real renderer into an offscreen window.
class ScreenShotManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        Boot(EngineOptions{.screenWidth = kWidth, .screenHeight = kHeight, .dataFolder = dir.path()});
        E().scenes().Register("Main", [this](Scene&) {
            // This local reference hides the fixture's `manager` member, which is filled from
            // Instance() once the scene has loaded and a frame has run.
            auto& manager = SceneObject::Create("Capture").AddComponent<ScreenShotManager>();
            manager.defaultScreenShotTexture = fallback;
            camera = &SceneObject::Create("Camera").AddComponent<Camera>();
            camera->backgroundColor = Color::Blue();
        });
        SceneManager::LoadScene("Main");
        Step();
        manager = ScreenShotManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // The renderer was created on the window and attached to the engine, so it goes first,
        // then the window, and the engine last.
        renderer.reset();
        window.reset();
        EngineFixture::TearDown();
    }

    // Returns false with the message in `reason` when no window can be opened, so that a test can
    // skip. Only Window::Open is guarded: an exception from the renderer setup passes through and
    // fails the test.
    bool OpenRenderer() {
        try {
            window = Window::Open({.title = "test", .width = kWidth, .height = kHeight, .visible = false});
        } catch (const std::exception& e) {
            reason = e.what();
            return false;
        }
        window->PumpEvents(E());
        renderer = FrameRenderer::Create(*window);
        renderer->Attach(E());
        return true;
    }

    test::TempDir dir;
    // Tests compare this pointer, not its pixels, to tell whether the manager fell back to the
    // default.
    std::shared_ptr<Texture2D> fallback = std::make_shared<Texture2D>(2, 2);
    ScreenShotManager* manager = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
    std::string reason;
};

TEST_F(ScreenShotManagerTest, ACaptureDeletesTheOldFileFirstAndShowsWhatTheBeforeHookPrepared) {
    if (!OpenRenderer()) {
        GTEST_SKIP() << "no offscreen GL here: " << reason;
    }
    const std::string path = manager->ImagePath();
    EXPECT_EQ(path, dir.path().string() + "/ScreenShot.png");
    WritePicture(path, Color::Green());
    ASSERT_TRUE(manager->ExistsScreenShot());

    std::vector<std::string> steps;
    // The three callbacks are the before hook, the after hook and the completion, and each adds to
    // `steps` to record the order. The last one also notes whether the file exists by the time it
    // is called.
    manager->CaptureScreenShot(
        [&] {
            steps.push_back("before");
            camera->backgroundColor = Color::Red(); // the picture to capture
        },
        [&] {
            steps.push_back("after");
            camera->backgroundColor = Color::Blue(); // back to the scene as it was
        },
        [&] { steps.push_back(manager->ExistsScreenShot() ? "done with file" : "done without file"); });
    EXPECT_FALSE(manager->ExistsScreenShot()) << "the old capture goes at once";
    // Runs at most 10 frames and stops once the last entry starts with "done"; rfind with position
    // 0 matches only at the start. The empty check has to come first, because back() on an empty
    // vector is undefined.
    for (int i = 0; i < 10 && (steps.empty() || steps.back().rfind("done", 0) != 0); ++i) {
        Step();
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after", "done with file"}));
    const std::shared_ptr<Texture2D> picture = ReadPicture(path);
    EXPECT_EQ(picture->width(), kWidth);
    EXPECT_EQ(picture->height(), kHeight);
    EXPECT_TRUE(Near(picture->GetPixel(kWidth / 2, kHeight / 2), Color::Red()))
        << "captured before the after-hook restored the scene";

    const std::shared_ptr<Texture2D> read = manager->GetTexture();
    EXPECT_NE(read, fallback);
    EXPECT_TRUE(Near(read->GetPixel(0, 0), Color::Red()));
    const std::shared_ptr<Sprite> sprite = manager->GetSprite();
    EXPECT_EQ(sprite->rect, Rect(0, 0, kWidth, kHeight));
    EXPECT_EQ(sprite->pivot, Vector2(0, 0));
}

TEST_F(ScreenShotManagerTest, WithoutARendererTheCaptureNeverCompletes) {
    int done = 0;
    // Empty actions stand in for the hooks because a null one is refused with an exception.
    manager->CaptureScreenShot(ActionExtensions::EmptyAction(), ActionExtensions::EmptyAction(),
                               [&done] { ++done; });
    Step(30);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(log.Contains("no renderer"));
    // The routine does not give up by itself within these 30 frames, so the caller hears neither
    // success nor failure.
    EXPECT_EQ(manager->RunningRoutineCount(), 1) << "still waiting for the file";
}

TEST_F(ScreenShotManagerTest, GetTextureFallsBackToTheDefaultForAnythingUnreadable) {
    struct Case {
        const char* what;
        std::string content; // empty: no file
    };
    // The last content needs its explicit length of 16 because it contains zero bytes, at which a
    // plain literal would end. It holds the 8-byte PNG signature, a 4-byte chunk length and the
    // chunk name, then stops before any image data.
    for (const Case& c : {Case{"no capture file", ""}, Case{"not a picture", "PNG? no."},
                          Case{"a cut-off picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}}) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote. Removing a file that does not exist returns false
        // without throwing, so the first case passes here too.
        std::filesystem::remove(manager->ImagePath());
        if (!c.content.empty()) {
            Files::WriteAllTextAtomic(manager->ImagePath(), c.content);
        }
        EXPECT_EQ(manager->GetTexture(), fallback);
        EXPECT_EQ(manager->GetSprite()->texture, fallback);
    }
    // A good file after the bad ones must be read, which shows that the fallback is not
    // remembered.
    WritePicture(manager->ImagePath(), Color::Green());
    EXPECT_TRUE(Near(manager->GetTexture()->GetPixel(3, 3), Color::Green()));
}

TEST_F(ScreenShotManagerTest, EmptyHooksAreRefusedAndNoOldFileIsLost) {
    // The existing file shows when the check happens: the null hook has to be refused before the
    // old capture is deleted.
    WritePicture(manager->ImagePath(), Color::Green());
    EXPECT_THROW(
        manager->CaptureScreenShot(nullptr, ActionExtensions::EmptyAction(), ActionExtensions::EmptyAction()),
        std::invalid_argument);
    EXPECT_TRUE(manager->ExistsScreenShot());
    EXPECT_THROW(manager->ShareTwitter("no share component here", [](bool) {}), std::logic_error);
}

} // namespace
} // namespace pelto
