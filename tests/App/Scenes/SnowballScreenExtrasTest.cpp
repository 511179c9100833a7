/*
 * Plays the whole Main scene and checks the pieces laid over the game: the hint strip, the pulsing
 * badge, the counted result and the touch ring. Each test loads the scene, finds its object by
 * path under a root the game manager holds, or through a manager's instance, and compares readings
 * taken some frames apart. The result test lets a bot play the run, since that screen comes only
 * after a finished shot. Input is queued first and takes effect on the next step.
 */
#include "App/Scenes/MainScene.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/RectTransform.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/SnowballBot.h"
#include "Lib/Effects/TouchEffectManager.h"
#include "Lib/Scene/DialogManager.h"
#include "Lib/Text/AutoScrollText.h"
#include "Lib/Text/TextWithCountUpInt.h"
#include "Support/MainSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

// The snowball's screens beyond the game's own pieces: the title's scrolling hint, the prompt that
// keeps its pulse across a dialog, the knock-downs counted up on the result and the ring a press leaves.
class SnowballScreenExtrasTest : public test::MainSceneFixture {
protected:
    // Tests the state before stepping, so it returns at once if the state is already reached. The
    // limit of 5400 frames is 90 seconds at 60 frames a second; running out gives false instead of
    // an endless loop.
    bool StepUntil(GameManager& game, GameState state, int maxFrames = 60 * 90) {
        for (int i = 0; i < maxFrames && game.gameState != state; ++i) {
            Step();
        }
        return game.gameState == state;
    }
    static SceneObject& Child(SceneObject& root, const char* path) {
        Transform* t = root.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
};

TEST_F(SnowballScreenExtrasTest, TheTitleScrollsAHintAlongItsBottomEdge) {
    GameManager& game = Load();
    SceneObject& banner = Child(*game.titleObjectArray.at(0), "HintBanner");
    const Rect strip = banner.GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(strip.width, static_cast<float>(Screen::Width()), 1.0f) << "across the whole screen";
    // Screen y grows upward, so yMax is the strip's top edge; on a screen 1920 high it has to stay
    // under about 134 pixels.
    EXPECT_LT(strip.yMax(), static_cast<float>(Screen::Height()) * 0.07f)
        << "low, clear of the pager and buttons";
    SceneObject& line = Child(banner, "HintText");
    ASSERT_NE(line.GetComponent<AutoScrollText>(), nullptr);
    const float x0 = line.GetComponent<RectTransform>()->anchoredPosition.x;
    Step(30);
    const float x1 = line.GetComponent<RectTransform>()->anchoredPosition.x;
    EXPECT_LT(x1, x0) << "it moves in from the right";
    EXPECT_GT(line.GetComponent<RectTransform>()->rect().width, strip.width * 0.5f)
        << "room for the whole hint";
}

TEST_F(SnowballScreenExtrasTest, ADialogHidesTheTitlePromptAndItsPulseGoesOnWhereItStopped) {
    GameManager& game = Load();
    SceneObject& badge = Child(*game.titleObjectArray.at(0), "TitleBadge");
    Animator& pulse = *badge.GetComponent<Animator>();
    Step(20);
    const float before = pulse.GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The pulse must be well past its start, or a restart from 0 would also land within the 0.1
    // allowed at the end.
    ASSERT_GT(before, 0.2f);
    ASSERT_TRUE(DialogManager::Instance()->Open(GameScenes::SettingsDialog));
    Step(3);
    EXPECT_FALSE(badge.activeSelf()) << "no tap starts the run while the dialog is up";
    DialogManager::Instance()->Close(GameScenes::SettingsDialog);
    // Closing may take several frames. The wait ends on the first frame the badge is back, so the
    // pulse has hardly moved on when it is read.
    for (int i = 0; i < 60 && !badge.activeSelf(); ++i) {
        Step();
    }
    ASSERT_TRUE(badge.activeSelf());
    Step();
    const float after = pulse.GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_NEAR(after, before, 0.1f) << "resumed, not started over";
}

TEST_F(SnowballScreenExtrasTest, TheResultCountsTheKnockDownsUpFromZero) {
    MainSceneOptions options;
    options.bot = true;
    GameManager& game = Load(options);
    // The bot would otherwise quit once its run is done, and the count still needs 90 frames on
    // the result screen.
    E().FindObjectOfType<SnowballBot>()->quitWhenDone = false;
    ASSERT_TRUE(StepUntil(game, GameState::Result));
    const auto* count = Child(*game.resultPanel, "ResultCount").GetComponent<TextWithCountUpInt>();
    ASSERT_NE(count, nullptr);
    const int knocked = game.pinsChecker->KnockdownCount();
    // With more than one pin down, there is room for a value below the final one to be seen.
    ASSERT_GT(knocked, 1);
    std::vector<int> shown;
    for (int i = 0; i < 90; ++i) {
        Step();
        shown.push_back(count->value);
        EXPECT_EQ(count->text, std::to_string(count->value) + " pins down");
    }
    EXPECT_LT(shown.front(), knocked) << "it counts, rather than showing the end at once";
    // Equal neighbours are fine, as a number can stay up for several frames; what is ruled out is
    // a step backward.
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]);
    }
    EXPECT_EQ(shown.back(), knocked);
}

TEST_F(SnowballScreenExtrasTest, APressOnTheScreenLeavesARingThatFades) {
    GameManager& game = Load();
    TouchEffectManager* effects = TouchEffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    const Vector2 at(Screen::Width() * 0.5f, Screen::Height() * 0.6f);
    E().input().QueuePointerDown(at);
    Step();
    ASSERT_EQ(effects->transform().childCount(), 1);
    // The ring sits at the press in screen pixels, with z at 0.
    EXPECT_EQ(effects->transform().GetChild(0).position(), Vector3(at.x, at.y, 0));
    E().input().QueuePointerUp(at);
    Step();
    // The same press and release also has to reach the title and start the run, so the ring may
    // not catch it.
    EXPECT_EQ(game.gameState, GameState::Running) << "the ring takes nothing from the tap";
    StepSeconds(0.5);
    // Half a second later the ring object is gone, not just invisible, so presses don't pile up
    // children.
    EXPECT_EQ(effects->transform().childCount(), 0);
}

} // namespace
} // namespace pelto
