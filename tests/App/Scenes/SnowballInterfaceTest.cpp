/*
 * Plays the Main scene through its interface and checks what is shown and what can be pressed on
 * the title, during the run, and after a result or a failure. A test loads the scene with options,
 * steps frames until the game reaches the state it wants, then reads panels and labels by their
 * child paths or taps the centre of a button. Taps are queued and take effect in the Step that
 * follows, and a panel is laid out only in the frame after it appears, so steps before a check are
 * part of the test. Retry and Next load the scene again, after which the earlier GameManager is
 * gone and must be fetched anew.
 */
#include "App/Assets/GameSounds.h"
#include "App/Scenes/MainScene.h"
#include "App/Scenes/SnowballRig.h"
#include "App/Scenes/StageModeSwitch.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Common/StageProgress.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Snowball/SnowballBot.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Text/RichTextWithCaptionSpeed.h"
#include "Support/MainSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace pelto {
namespace {

class SnowballInterfaceTest : public test::MainSceneFixture {
protected:
    // Steps until the stage is in `state`; false if it never got there.
    bool StepUntil(GameManager& game, GameState state, int maxFrames = 60 * 90) {
        // The state is tested before each step, so a game already there is not advanced, and
        // stepping stops on the very frame the state appears. The default limit is 5400 frames. A
        // state entered and left within a single Step would go unseen.
        for (int i = 0; i < maxFrames && game.gameState != state; ++i) {
            Step();
        }
        return game.gameState == state;
    }

    // A tap where nothing of the interface lies: starts the run from the title.
    void Tap(Vector2 at) {
        // Press and release are handled in separate frames, so a tap costs two steps and has been
        // fully processed on return.
        E().input().QueuePointerDown(at);
        Step();
        E().input().QueuePointerUp(at);
        Step();
    }

    // The path is slash-separated, relative to root, and must exist.
    static SceneObject& Child(SceneObject& root, const char* path) {
        Transform* t = root.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // The reference points into the Text component, so copy the string if it has to outlive a
    // later step or a scene load.
    static const std::string& TextOf(SceneObject& root, const char* path) {
        return Child(root, path).GetComponent<Text>()->text;
    }
    // The object needs an Image, and the panel must have been laid out, so step once after it
    // appears before asking for the centre.
    static Vector2 CentreOf(SceneObject& root, const char* path) {
        return Child(root, path).GetComponent<Image>()->screenRect.Center();
    }

    // What the pointer hits across the screen, on a grid, by object name.
    std::vector<std::string> HitsAcrossTheScreen() const {
        // Probes the centres of 12 by 24 cells; on a screen 1200 wide the first column lies at x =
        // 50. A target at least one cell wide and high is found at least once, and larger ones
        // appear in the list many times over.
        std::vector<std::string> names;
        const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 12; ++x) {
                const Vector2 at((static_cast<float>(x) + 0.5f) * w / 12,
                                 (static_cast<float>(y) + 0.5f) * h / 24);
                for (const RaycastResult& r : EventSystem::current()->RaycastAll(at)) {
                    names.push_back(r.gameObject()->name);
                }
            }
        }
        return names;
    }
};

// One row of the table below: how to bring the game into a state, and what must then be visible.
// The flags from title to count are compared with activeInHierarchy, so a panel hidden through its
// parent counts as hidden.
struct StateCase {
    const char* name;
    GameState state;
    bool bot;
    bool fail; // a fail radius the ball starts below
    bool title, play, failPanel, result, count;
    // The one control that takes taps in this state, or none.
    const char* button;
};

// Each row loads the scene afresh, drives it to its state, and compares the panels, the places
// that react to the pointer, and finally the texts particular to that state.
TEST_F(SnowballInterfaceTest, EachStateShowsItsOwnPanelsAndOnlyItsButtonTakesTaps) {
    const StateCase cases[] = {
        {"title", GameState::Title, false, false, true, false, false, false, false, "SettingsButton"},
        {"running", GameState::Running, true, false, false, true, false, false, false, nullptr},
        {"result", GameState::Result, true, false, false, false, false, true, true, "NextButton"},
        {"fail", GameState::Fail, true, true, false, false, true, false, false, "RetryButton"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        MainSceneOptions options;
        options.bot = c.bot;
        if (c.fail) {
            options.tunes = {"failRadius=2.0"};
        }
        GameManager& game = Load(options);
        if (c.bot) {
            // The test keeps stepping after the stage is finished, so the bot must not quit there.
            // This has to be set before the first step of the run.
            E().FindObjectOfType<SnowballBot>()->quitWhenDone = false;
        }
        ASSERT_TRUE(StepUntil(game, c.state));
        Step(); // the frame after the change, as the player sees it

        SceneObject& title = *game.titleObjectArray.at(0);
        SceneObject& play = *game.stagePlayObjectArray.at(0);
        SceneObject& fail = *game.failObjectArray.at(0);
        SceneObject& result = *game.resultPanel;
        EXPECT_EQ(title.activeInHierarchy(), c.title);
        EXPECT_EQ(play.activeInHierarchy(), c.play);
        EXPECT_EQ(fail.activeInHierarchy(), c.failPanel);
        EXPECT_EQ(result.activeInHierarchy(), c.result);
        EXPECT_EQ(game.knockdownCountText->gameObject().activeInHierarchy(), c.count);

        // The title also offers the other stage mode when the game has one to play.
        std::vector<std::string> buttons;
        if (c.button) {
            buttons.emplace_back(c.button);
        }
        // The mode pager: its view and the step button shown beside it (the first page has no previous).
        if (c.state == GameState::Title && StageModeSwitch::Of(E()).modes.size() > 1) {
            buttons.emplace_back("StageModePager");
            buttons.emplace_back("StageModeNext");
        }
        // Each hit on the grid must belong to an expected control. While running the list is
        // empty, so a single hit anywhere fails.
        for (const std::string& hit : HitsAcrossTheScreen()) {
            EXPECT_NE(std::find(buttons.begin(), buttons.end(), hit), buttons.end())
                << hit << ": only the state's buttons take taps";
        }
        // The running state ends up with the result panel here, but its button list is empty, so
        // the panel goes unused.
        SceneObject& panel = c.state == GameState::Title ? title : c.fail ? fail : result;
        for (const std::string& button : buttons) {
            // CheckTap must refuse a point on a button, so pressing the button does not also count
            // as a tap for the game.
            EXPECT_FALSE(game.CheckTap(CentreOf(panel, button.c_str()))) << button;
        }

        switch (c.state) {
        case GameState::Title:
            EXPECT_EQ(TextOf(title, "TitleBadge/TitleLabel"), "tap to start");
            EXPECT_EQ(TextOf(title, "AreaProgress/Node1/Number"), "1");
            break;
        case GameState::Running:
            EXPECT_EQ(TextOf(play, "StageLabel"), "STAGE");
            EXPECT_EQ(game.stageProgress->currentText->text, "1");
            // Compares addresses: the label that stage progress writes to must be the very object
            // the play panel shows, not another one with the same text.
            EXPECT_EQ(&game.stageProgress->currentText->gameObject(), &Child(play, "StageNumber"));
            break;
        case GameState::Result: {
            // The caption types itself out as the panel appears, and reads in full once it is done.
            const auto* caption = Child(result, "ResultLabel").GetComponent<RichTextWithCaptionSpeed>();
            ASSERT_NE(caption, nullptr);
            // This must be read right after the state change, because further steps let the
            // caption finish. The wait below is capped at 120 frames, so a caption that never ends
            // fails the text check instead of hanging the test.
            EXPECT_TRUE(caption->IsChangingCaption());
            EXPECT_NE(TextOf(result, "ResultLabel"), "Clear!");
            for (int i = 0; i < 120 && caption->IsChangingCaption(); ++i) {
                Step();
            }
            EXPECT_EQ(TextOf(result, "ResultLabel"), "Clear!");
            EXPECT_EQ(TextOf(result, "NextButton/NextLabel"), "Next");
            const int knocked = game.pinsChecker->KnockdownCount();
            EXPECT_EQ(game.knockdownCountText->text, knocked >= 10 ? "Strike!!" : std::to_string(knocked));
            EXPECT_GT(game.stageProgress->progressSlider->value(), 0.95f) << "the bar is full by the goal";
            break;
        }
        case GameState::Fail:
            EXPECT_EQ(TextOf(fail, "FailLabel"), "Failed...");
            EXPECT_EQ(TextOf(fail, "RetryButton/RetryLabel"), "Retry");
            break;
        default:
            break;
        }
    }
}

// Reads the bar early in the run and again five seconds later. The value must have grown yet still
// be below 1, so the span has to stay shorter than the whole run.
TEST_F(SnowballInterfaceTest, TheProgressBarFollowsTheRunAndTakesNoTaps) {
    MainSceneOptions options;
    options.bot = true;
    GameManager& game = Load(options);
    ASSERT_TRUE(StepUntil(game, GameState::Running));
    Slider& bar = *game.stageProgress->progressSlider;
    const Vector2 centre = bar.GetComponent<Image>()->screenRect.Center();
    EXPECT_TRUE(game.CheckTap(centre)) << "a drag over the bar still steers";
    const float early = bar.value();
    StepSeconds(5);
    EXPECT_GT(bar.value(), early);
    EXPECT_LT(bar.value(), 1);
    const Image& fill = *bar.transform().Find("Fill Area/Fill")->gameObject().GetComponent<Image>();
    EXPECT_EQ(fill.type, Image::Type::Filled);
    // The fill trails the slider's value while it eases, hence the tolerance instead of equality.
    EXPECT_NEAR(fill.fillAmount, bar.value(), 0.05f) << "the fill shows it, eased";
}

TEST_F(SnowballInterfaceTest, TheRetryButtonReloadsTheStageAndAPressBesideItDoesNot) {
    MainSceneOptions options;
    options.tunes = {"failRadius=2.0"};
    GameManager& game = Load(options);
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // The limit is above the ball's starting size, so the run started by this tap fails within the
    // tap's own two frames, and no waiting is needed before the next check.
    Tap(Vector2(w * 0.5f, h * 0.5f));
    ASSERT_EQ(game.gameState, GameState::Fail);
    Step(); // the panel is laid out from the frame after it was shown
    // The Ref turns false once its object is destroyed, which is how the reload is noticed. The
    // plain references game and fail must not be used after the scene has been loaded again.
    const Ref<GameManager> first(&game);
    SceneObject& fail = *game.failObjectArray.at(0);
    const Vector2 button = CentreOf(fail, "RetryButton");

    // Moves 12 percent of the screen height away from the button's centre, then allows several
    // frames, so that a wrongly triggered reload would have time to show.
    Tap(Vector2(button.x, button.y + h * 0.12f));
    Step(5);
    ASSERT_TRUE(first) << "a press on the shade does nothing";
    EXPECT_EQ(first->gameState, GameState::Fail);

    Tap(button);
    Step(3);
    EXPECT_FALSE(first) << "the Main scene was loaded again";
    GameManager& again = Game();
    EXPECT_EQ(again.gameState, GameState::Title);
    EXPECT_EQ(again.stageProgress->currentText->text, "1") << "a failure keeps the stage";
    EXPECT_EQ(GameDataManager::GameData().stage, 1);
}

// Lets the bot finish stage 1, then presses Next by hand. The new title must show stage 2 both in
// the stage progress and on the second node of the area row.
TEST_F(SnowballInterfaceTest, TheNextButtonAfterTheResultOpensTheNextStage) {
    MainSceneOptions options;
    options.bot = true;
    GameManager& game = Load(options);
    E().FindObjectOfType<SnowballBot>()->quitWhenDone = false;
    ASSERT_TRUE(StepUntil(game, GameState::Result));
    Step();
    const Ref<GameManager> first(&game);
    // The position is taken while the panel still exists, as the tap leads to a scene load that
    // removes it.
    const Vector2 next = CentreOf(*game.resultPanel, "NextButton");
    // The bot keeps its finger off a finished stage; press as a player would.
    Tap(next);
    Step(3);
    ASSERT_FALSE(first);
    GameManager& again = Game();
    EXPECT_EQ(again.gameState, GameState::Title);
    EXPECT_EQ(again.stageProgress->currentText->text, "2");
    EXPECT_EQ(TextOf(*again.titleObjectArray.at(0), "AreaProgress/Node2/Number"), "2");
}

// Starts watching at the goal, when the count label is still hidden, and collects its texts until
// the result. The last text must match the pins really knocked down, and each earlier one must be
// smaller than the one after it.
TEST_F(SnowballInterfaceTest, TheCountLabelAnimatesEachKnockDownAndReadsStrikeAtTen) {
    MainSceneOptions options;
    options.bot = true;
    GameManager& game = Load(options);
    E().FindObjectOfType<SnowballBot>()->quitWhenDone = false;
    ASSERT_TRUE(StepUntil(game, GameState::Goal));
    ASSERT_FALSE(game.knockdownCountText->gameObject().activeInHierarchy());
    std::vector<std::string> shown;
    for (int i = 0; i < 60 * 20 && game.gameState != GameState::Result; ++i) {
        Step();
        const std::string& text = game.knockdownCountText->text;
        // Only a visible label whose text has changed adds an entry: 3, 3, 5 over three frames is
        // stored as 3, 5.
        if (game.knockdownCountText->gameObject().activeInHierarchy() &&
            (shown.empty() || shown.back() != text)) {
            shown.push_back(text);
        }
    }
    ASSERT_FALSE(shown.empty());
    const int knocked = game.pinsChecker->KnockdownCount();
    EXPECT_EQ(shown.back(), knocked >= 10 ? "Strike!!" : std::to_string(knocked));
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        // Strike stands for 10 here, so 7 followed by "Strike!!" compares 7 with 10. It may only
        // come last, because std::stoi throws on a text without a leading number.
        EXPECT_LT(std::stoi(shown[i]), shown[i + 1] == "Strike!!" ? 10 : std::stoi(shown[i + 1]));
    }
}

// The look is drawn from fixed hashes and the interface takes no taps the bot uses: a second run in
// the same process (the look's shared pictures already made) plays exactly like the first.
TEST_F(SnowballInterfaceTest, TwoRunsWithTheSameSeedPlayAlike) {
    struct Outcome {
        int frames = 0;
        int knocked = 0;
        float radius = 0;
        Vector3 ball;
    };
    // Plays one full run with seed 42 and returns plain copies, since the next call loads the
    // scene again and the objects of this run are gone by then.
    auto play = [this] {
        MainSceneOptions options;
        options.bot = true;
        GameManager& game = Load(options, 42);
        Outcome o;
        for (; o.frames < 60 * 90 && game.gameState != GameState::Result; ++o.frames) {
            Step();
        }
        // Without a pins checker the count is -1, which cannot be mistaken for a run that knocked
        // nothing down.
        o.knocked = game.pinsChecker ? game.pinsChecker->KnockdownCount() : -1;
        o.radius = game.snowBall->Radius();
        o.ball = game.snowBall->transform().position();
        return o;
    };
    const Outcome a = play();
    const Outcome b = play();
    // All values are compared exactly, floats included: one extra random draw or a changed step
    // order would shift the ball, and a tolerance could hide that.
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.knocked, b.knocked);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.ball.x, b.ball.x);
    EXPECT_EQ(a.ball.y, b.ball.y);
    EXPECT_EQ(a.ball.z, b.ball.z);
}

} // namespace
} // namespace pelto
