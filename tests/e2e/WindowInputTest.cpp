#include "App/Assets/GameSounds.h"
#include "App/GameWindow.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/Window.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/GameManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pelto {
namespace {

using Action = Window::PointerAction;

// The game as `pelto` plays it in a window, in this process: real window events (posted on the
// platform's queue as a mouse would), the renderer, the interface and the stage. The window is an
// offscreen one, so no X server is needed.
class WindowInputTest : public ::testing::Test {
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
        RegisterMainScene(engine->scenes());
        SceneManager::LoadScene("Main");
        engine->RunFrames(3);
        game = engine->FindObjectOfType<GameManager>();
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->gameState, GameState::Title);

        // A button where a player would tap to start: across the middle of the screen's lower half.
        SceneObject& object = SceneObject::Create("TestButton");
        Image& image = object.AddComponent<Image>();
        image.screenRect = Rect::MinMaxRect(100, 200, 440, 400); // pixels from the bottom-left
        Button& button = object.AddComponent<Button>();
        button.onClick.AddListener([this] { ++clicks; });
        engine->RunFrames(2);
    }

    void TearDown() override {
        gameWindow.reset();
        engine.reset();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
    }

    // A press at a point (window units from the top-left), optionally dragged sideways over a few
    // frames and held, then the release. Events reach the game in the frame after they are posted.
    void Press(int x, int y, int dragX = 0) {
        gameWindow->window().PostPointerEvent(Action::Down, x, y);
        engine->RunFrames(3);
        for (int step = 1; step <= 10 && dragX != 0; ++step) {
            gameWindow->window().PostPointerEvent(Action::Move, x + dragX * step / 10, y);
            engine->RunFrames(1);
        }
        // Held there for a while: the ball follows the finger smoothly.
        engine->RunFrames(dragX != 0 ? 40 : 0);
        gameWindow->window().PostPointerEvent(Action::Up, x + dragX, y);
        engine->RunFrames(3);
    }

    test::TempDir data;
    LogCapture log;
    std::optional<Engine> engine;
    std::optional<GameWindow> gameWindow;
    GameManager* game = nullptr;
    int clicks = 0;
};

TEST_F(WindowInputTest, APressOnAButtonNeverStartsOrSteersTheBallAndAPressBesideItDoes) {
    // The button covers y 560..760 from the top.
    const int onButtonY = Height - 300, besideY = Height - 600;

    Press(270, onButtonY);
    EXPECT_EQ(game->gameState, GameState::Title) << "the press went to the button";
    EXPECT_EQ(clicks, 1);

    Press(270, besideY);
    ASSERT_EQ(game->gameState, GameState::Running) << "a press beside the button starts the run";
    EXPECT_EQ(clicks, 1);

    struct Drag {
        const char* what;
        int y;
        bool steers;
    };
    for (const Drag& d : {Drag{"on the button", onButtonY, false}, Drag{"beside it", besideY, true}}) {
        SCOPED_TRACE(d.what);
        const float before = game->sidePosition;
        Press(200, d.y, 150);
        ASSERT_EQ(game->gameState, GameState::Running);
        if (d.steers) {
            EXPECT_GT(game->sidePosition - before, 0.3f) << "a drag to the right steers right";
        } else {
            EXPECT_EQ(game->sidePosition, before);
        }
    }
}

TEST_F(WindowInputTest, EscapeIsTheBackKeyAndOnlyClosingTheWindowQuits) {
    gameWindow->window().PostKeyEvent(KeyCode::Escape, true);
    engine->RunFrames(1); // the window's events are pumped before the frame applies its input
    EXPECT_TRUE(engine->input().KeyDown(KeyCode::Escape));
    gameWindow->window().PostKeyEvent(KeyCode::Escape, false);
    engine->RunFrames(3);
    EXPECT_FALSE(engine->input().KeyHeld(KeyCode::Escape));
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_EQ(game->gameState, GameState::Title) << "a key is no tap";

    gameWindow->window().PostCloseRequest();
    engine->RunFrames(2);
    EXPECT_TRUE(engine->quitRequested());
}

} // namespace
} // namespace pelto
