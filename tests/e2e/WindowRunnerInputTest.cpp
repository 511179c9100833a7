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
#include "Engine/UI/Slider.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/RunnerTitle.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponBtn.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pelto {
namespace {

using Action = Window::PointerAction;

// The runner as `pelto --stage runner` plays it in a window, in this process: mouse events posted on
// the platform's queue reach the real buttons through the renderer's canvas, with no bot.
class WindowRunnerInputTest : public ::testing::Test {
protected:
    static constexpr int Width = 270, Height = 480;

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
        options.mode = "runner";
        RegisterMainScene(engine->scenes(), options);
        SceneManager::LoadScene("Main");
        engine->RunFrames(80); // past the opening fade
        RunnerTitle* title = engine->FindObjectOfType<RunnerTitle>();
        ASSERT_NE(title, nullptr);
        // A tap in the open sky above the title's name starts the stage.
        Click(Vector2(Width * 0.5f, Height * 0.95f));
        ASSERT_TRUE(title->started());
        manager = engine->FindObjectOfType<StageManager>();
        ASSERT_NE(manager, nullptr);
        engine->RunFrames(5);
        ASSERT_NE(manager->player.Get(), nullptr);
        ASSERT_EQ(manager->weaponBtns.size(), 5u);
    }

    void TearDown() override {
        gameWindow.reset();
        engine.reset();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
    }

    // A click as a hand on the mouse makes it, at a point in pixels from the bottom-left.
    void Click(Vector2 at) {
        const int x = static_cast<int>(at.x), y = Height - static_cast<int>(at.y);
        gameWindow->window().PostPointerEvent(Action::Down, x, y);
        engine->RunFrames(2);
        gameWindow->window().PostPointerEvent(Action::Up, x, y);
        engine->RunFrames(2);
    }
    Vector2 WeaponButtonCentre(WeaponType weapon) {
        WeaponBtn* button = manager->weaponBtns[static_cast<size_t>(weapon)].Get();
        return button->btnImg->screenRect.Center();
    }
    bool AttackButtonShown() {
        const Button* attack = manager->attackBtn.Get();
        return attack && attack->gameObject().activeInHierarchy();
    }
    float HpShown() { return manager->hpBar->slider->value(); }

    test::TempDir data;
    LogCapture log;
    std::optional<Engine> engine;
    std::optional<GameWindow> gameWindow;
    StageManager* manager = nullptr;
};

TEST_F(WindowRunnerInputTest, APressOnAWeaponButtonChangesTheWeaponAndNeverCountsAsAnAttackTap) {
    Player& player = *manager->player;
    EXPECT_EQ(player.crntWeaponType, WeaponType::Fist);
    // Every button in turn, ending on the fist that the first stage asks for.
    for (WeaponType weapon :
         {WeaponType::Sword, WeaponType::Hammer, WeaponType::Spear, WeaponType::Bowgun, WeaponType::Fist}) {
        SCOPED_TRACE(static_cast<int>(weapon));
        Click(WeaponButtonCentre(weapon));
        EXPECT_EQ(player.crntWeaponType, weapon);
        EXPECT_TRUE(manager->weaponBtns[static_cast<size_t>(weapon)]->isHighlighted);
        EXPECT_FALSE(manager->attackFlag) << "a weapon press is no attack tap";
    }

    // On to the rainbow road, where taps on the attack button spend hit points one knock at a time.
    const Vector2 swordAt = WeaponButtonCentre(WeaponType::Sword);
    for (int frame = 0; frame < 60 * 60 && !AttackButtonShown(); ++frame) {
        engine->RunFrames(1);
    }
    ASSERT_TRUE(AttackButtonShown()) << "the fist beats the first stage's fighters";
    engine->RunFrames(30); // the bar has moved beside the road
    const float hpAtGoal = HpShown();
    ASSERT_GT(hpAtGoal, 0);

    // Where the weapon buttons were: they went with the stage, and a press there asks for nothing.
    Click(swordAt);
    engine->RunFrames(90);
    EXPECT_EQ(HpShown(), hpAtGoal) << "a press where a weapon button was made no attack";
    EXPECT_FALSE(manager->attackFlag);
    EXPECT_EQ(player.crntWeaponType, WeaponType::Sword) << "the road's own sword";

    Click(manager->attackBtn->GetComponent<Image>()->screenRect.Center());
    engine->RunFrames(90);
    EXPECT_LT(HpShown(), hpAtGoal) << "a tap on the attack button knocks one down";
}

} // namespace
} // namespace pelto
