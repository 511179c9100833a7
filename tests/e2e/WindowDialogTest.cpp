#include "App/Assets/GameSounds.h"
#include "App/GameWindow.h"
#include "App/Scenes/DialogBuilder.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Storage/Files.h"
#include "Engine/UI/Graphic.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/GameManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Sound/SoundManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

using Action = Window::PointerAction;

bool Near(Color a, Color b, float tolerance = 10.0f / 255.0f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The game in a window as a player meets it (an offscreen window with the real renderer, events on the
// platform's queue): the gear on the title, the settings over the stage, and Escape as the back button.
class WindowDialogTest : public ::testing::Test {
protected:
    static constexpr int Width = 540, Height = 960;

    void SetUp() override {
        std::unique_ptr<Window> window;
        try {
            window = Window::Open({.width = Width, .height = Height, .visible = false, .vsync = false});
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no offscreen GL here: " << e.what();
        }
        GameSounds::RegisterAll();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        engine.emplace(EngineOptions{.seed = 3, .dataFolder = data.path()});
        gameWindow.emplace(*engine, std::move(window), true);
        MainSceneOptions options;
        options.askBeforeQuit = true; // as pelto sets it for a window
        RegisterMainScene(engine->scenes(), options);
        SceneManager::LoadScene("Main");
        // Past the fade the scene opens with, so pictures show the screen as the player sees it.
        engine->RunFrames(80);
        game = engine->FindObjectOfType<GameManager>();
        ASSERT_NE(game, nullptr);
    }

    void TearDown() override {
        gameWindow.reset();
        engine.reset();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
    }

    SceneObject* Find(const char* root, const std::string& path) {
        for (int i = 0; i < engine->scenes().sceneCount(); ++i) {
            for (SceneObject* r : engine->scenes().GetSceneAt(i).GetRootGameObjects()) {
                if (r->name == root) {
                    if (Transform* t = r->transform().Find(path)) {
                        return &t->gameObject();
                    }
                }
            }
        }
        return nullptr;
    }
    Rect RectOf(const char* root, const std::string& path) {
        SceneObject* o = Find(root, path);
        EXPECT_NE(o, nullptr) << root << "/" << path;
        return o ? o->GetComponent<Graphic>()->screenRect : Rect();
    }
    // A click as a hand on the mouse makes it, at a point in pixels from the bottom-left.
    void Click(Vector2 at) {
        const int x = static_cast<int>(at.x), y = Height - static_cast<int>(at.y);
        gameWindow->window().PostPointerEvent(Action::Down, x, y);
        engine->RunFrames(2);
        gameWindow->window().PostPointerEvent(Action::Up, x, y);
        engine->RunFrames(4);
    }
    void Escape() {
        gameWindow->window().PostKeyEvent(KeyCode::Escape, true);
        engine->RunFrames(2);
        gameWindow->window().PostKeyEvent(KeyCode::Escape, false);
        engine->RunFrames(3);
    }
    bool Open(const char* scene) { return SceneManager::GetSceneByName(scene) != nullptr; }

    // The next frame as the player sees it.
    std::shared_ptr<Texture2D> Picture(const std::string& name) {
        const std::filesystem::path file = data.path() / (name + ".png");
        ScreenCapture::CaptureScreenshot(file);
        engine->RunFrames(1);
        const std::string bytes = Files::ReadAllText(file);
        return Texture2D::DecodePNG(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    static Color At(const Texture2D& t, Vector2 p) {
        return t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    test::TempDir data;
    LogCapture log;
    std::optional<Engine> engine;
    std::optional<GameWindow> gameWindow;
    GameManager* game = nullptr;
};

TEST_F(WindowDialogTest, TheSettingsDialogIsDrawnOverTheStageAsARoundedPanelWithReadableControls) {
    const Rect gear = RectOf("Canvas", "SafeArea/TitlePanel/SettingsButton");
    EXPECT_GE(gear.width, 60) << "a gear a finger can hit on a phone-sized window";
    const std::shared_ptr<Texture2D> title = Picture("title");
    Click(gear.Center());
    ASSERT_TRUE(Open("SettingsDialog"));
    EXPECT_EQ(game->gameState, GameState::Title);
    engine->RunFrames(10); // it has come in

    const DialogBuilder::Palette& p = DialogBuilder::Colors();
    const std::shared_ptr<Texture2D> shot = Picture("settings");
    const Rect panel = RectOf("SettingsCanvas", "SafeArea/SettingsPanel");
    EXPECT_GT(panel.width, Width * 0.75f) << "the panel spans most of a phone's width";
    // Inside the panel, beside the controls: the panel's own colour.
    EXPECT_TRUE(Near(At(*shot, Vector2(panel.x + 8, panel.y + panel.height * 0.5f)), p.panel));
    // Its corners are rounded: the very corner shows the shaded stage, as does the space beside it.
    const Color corner = At(*shot, Vector2(panel.x + 2, panel.yMax() - 3));
    const Color beside = At(*shot, Vector2(panel.x - 6, panel.yMax() - 3));
    EXPECT_FALSE(Near(corner, p.panel, 0.1f)) << "corner " << corner.r << "," << corner.g << "," << corner.b;
    EXPECT_TRUE(Near(corner, beside, 0.08f));
    // The stage behind is dimmed, not hidden.
    const Vector2 outside(8, 40);
    const Color before = At(*title, outside), after = At(*shot, outside);
    EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 0.7f);
    EXPECT_GT(after.r + after.g + after.b, 0.02f);

    // The title is dark text on the panel, tall enough to read.
    const Rect titleRect = RectOf("SettingsCanvas", "SafeArea/SettingsPanel/Title");
    int ink = 0;
    for (int y = static_cast<int>(titleRect.y); y < static_cast<int>(titleRect.yMax()); ++y) {
        for (int x = static_cast<int>(titleRect.x); x < static_cast<int>(titleRect.xMax()); ++x) {
            const Color c = shot->GetPixel(x, y);
            ink += c.r + c.g + c.b < 1.2f;
        }
    }
    EXPECT_GT(ink, 150) << "the title's letters";

    // A switch that is on is blue across its middle; clicked off it turns grey, and the music with it.
    const Rect music = RectOf("SettingsCanvas", "SafeArea/SettingsPanel/MusicSwitch");
    EXPECT_GE(music.height, 28);
    EXPECT_TRUE(Near(At(*shot, music.Center()), p.accent));
    // The volume bar is full: blue all along, under the handle at its end.
    const Rect track = RectOf("SettingsCanvas", "SafeArea/SettingsPanel/MusicVolume/Track");
    EXPECT_TRUE(
        Near(At(*shot, Vector2(track.x + track.width * 0.3f, track.y + track.height * 0.5f)), p.accent));
    Click(music.Center());
    Click(Vector2(track.x + track.width * 0.1f, track.y + track.height * 0.5f));
    const std::shared_ptr<Texture2D> changed = Picture("changed");
    EXPECT_TRUE(Near(At(*changed, music.Center()), p.off));
    EXPECT_FALSE(SoundManager::Instance()->IsEnabled(SoundType::BGM));
    EXPECT_NEAR(SoundManager::Instance()->GetVolume(SoundType::BGM), 0.1f, 0.03f);
    EXPECT_TRUE(
        Near(At(*changed, Vector2(track.x + track.width * 0.5f, track.y + track.height * 0.5f)), p.track))
        << "past the value the bar is empty";

    Escape();
    EXPECT_FALSE(Open("SettingsDialog")) << "Escape closes the open dialog";
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(WindowDialogTest, EscapeWithNoDialogOpenAsksAndOnlyYesQuits) {
    Escape();
    ASSERT_TRUE(Open("ApplicationExitConfirmDialog"));
    engine->RunFrames(10);
    const std::shared_ptr<Texture2D> shot = Picture("quit");
    const Rect yes = RectOf("QuitCanvas", "SafeArea/QuitPanel/YesButton");
    const Rect no = RectOf("QuitCanvas", "SafeArea/QuitPanel/NoButton");
    EXPECT_TRUE(
        Near(At(*shot, Vector2(yes.x + yes.width * 0.2f, yes.Center().y)), DialogBuilder::Colors().confirm));
    Click(no.Center());
    EXPECT_FALSE(Open("ApplicationExitConfirmDialog"));
    EXPECT_FALSE(engine->quitRequested());

    Escape();
    ASSERT_TRUE(Open("ApplicationExitConfirmDialog"));
    Escape();
    EXPECT_FALSE(Open("ApplicationExitConfirmDialog")) << "back on the question closes it";
    EXPECT_FALSE(engine->quitRequested());

    Escape();
    ASSERT_TRUE(Open("ApplicationExitConfirmDialog"));
    Click(RectOf("QuitCanvas", "SafeArea/QuitPanel/YesButton").Center());
    EXPECT_TRUE(engine->quitRequested());
}

} // namespace
} // namespace pelto
