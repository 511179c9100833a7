/*
 * Runs the snowball game through its states in a stage built in memory: title, running, goal, then
 * result or fail. A test builds the stage, queues pointer events or sets fields, steps whole
 * frames, and then reads the public state of the game manager and the objects it steers. Queued
 * input takes effect in the next stepped frame, so the order is queue, step, check. Goal and pin
 * reports are mostly raised by calling the stored callbacks directly, which needs no real
 * collision. The saved record is static and would leak from one test into the next, so it is reset
 * around each.
 */
#include "Game/Snowball/GameManager.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Common/StageProgress.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Snowball/SnowballTestStage.h"
#include "Lib/Scene/TransitionManager.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace pelto {
namespace {

using Stage = test::SnowballTestStage;
using test::RoadShape;

// Owns the stage of one test. The sound pointer owns nothing and is set again by each Build, so it
// must not be used after a Restart until Build has run.
class GameManagerTest : public test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameDataManager::Reset();
        // Ten clips, one for each knock-down count: a count of 4 is expected to play se_scoreup_4.
        for (int i = 1; i <= 10; ++i) {
            Clip("Sounds/SE/se_scoreup_" + std::to_string(i));
        }
    }
    void TearDown() override {
        // The stage goes first, while the engine that its scene objects live in is still up.
        stage.reset();
        SoundFixture::TearDown();
        GameDataManager::Reset();
    }

    // Builds the stage and runs its first frame, which enters Title.
    GameManager& Build(Stage::Options options = {}) {
        // Made before the stage, so that a sound manager exists when the game objects run their
        // first frame.
        sound = &MakeManager();
        stage = std::make_unique<Stage>(options);
        Step(1);
        return *stage->game;
    }
    // A long level road, so steering tests never reach the end.
    static Stage::Options LongRoad() {
        Stage::Options o;
        // The last value sets the slope: 0 is level, a positive number falls away ahead and a
        // negative one climbs.
        o.start = RoadShape{"Start", 400, 0};
        return o;
    }

    // These three helpers queue an event and change nothing until the next Step. The default
    // height of 400 keeps clear of the interface pieces that the tests press at y 50 and y 850.
    void Press(float x, float y = 400) { E().input().QueuePointerDown(Vector2(x, y)); }
    void Move(float x, float y = 400) { E().input().QueuePointerMove(Vector2(x, y)); }
    void Release(float x, float y = 400) { E().input().QueuePointerUp(Vector2(x, y)); }
    // Presses in the middle of the screen and runs the frame that starts the run.
    void Start(float x = 270) {
        Press(x);
        Step(1);
        // A failed ASSERT is a plain return, which is why this helper and ReachGoal return void.
        ASSERT_EQ(stage->game->gameState, GameState::Running);
    }
    // Makes the run reach its goal, as the goal trigger does.
    void ReachGoal() {
        Start();
        // One full running frame first, so the goal meets a run already under way and not the
        // frame that started it.
        Step(1);
        // The manager handles this callback within the call: the state is Goal without another
        // Step.
        stage->ball->goalAction();
        ASSERT_EQ(stage->game->gameState, GameState::Goal);
    }
    // Looks for the clip name in the sound manager's present list of effects. It tells whether the
    // sound is there, not how often it was started.
    bool Played(const std::string& name) const {
        return std::any_of(sound->seSourceList.begin(), sound->seSourceList.end(),
                           [&](const SoundManager::PlayingAudio& a) { return a.name == name; });
    }

    // Has to match the screen width the stage uses, because steering is measured against it: 540 /
    // 10 = 54 pixels make one unit.
    static constexpr float kWidth = 540;
    std::unique_ptr<Stage> stage;
    SoundManager* sound = nullptr;
};

TEST_F(GameManagerTest, TheStageOpensOnTheTitleWithTheSavedStageNumber) {
    // Set before Build, because Build already runs the frame that enters Title and fills the
    // label.
    GameDataManager::GameData().stage = 7;
    GameManager& game = Build();
    EXPECT_EQ(game.gameState, GameState::Title);
    EXPECT_EQ(stage->progress->currentText->text, "7");
    EXPECT_TRUE(stage->titlePanel->activeSelf());
    EXPECT_FALSE(stage->playPanel->activeSelf());
}

TEST_F(GameManagerTest, APressOffTheInterfaceStartsTheRunAndBeginsTheFirstDrag) {
    GameManager& game = Build();
    Start(300);
    // The press that starts the run is also the first steering anchor: the finger's x of 300 is
    // stored beside the ball's side position of 0, and later moves are measured from this pair.
    EXPECT_TRUE(game.isTapping);
    EXPECT_EQ(game.firstTapPositionX, 300);
    EXPECT_EQ(game.firstTapSidePosition, 0);
    EXPECT_EQ(game.moveSpeed, game.moveSpeedDefault);
    EXPECT_FALSE(stage->titlePanel->activeSelf());
    EXPECT_TRUE(stage->playPanel->activeSelf());
}

TEST_F(GameManagerTest, APressOnTheInterfaceNeitherStartsTheRunNorAnchorsADrag) {
    Stage::Options options = LongRoad();
    options.titleButton = true;
    GameManager& game = Build(options);
    // The title button covers this point, so the press belongs to the interface and the state
    // stays Title.
    Press(100, 50);
    Step(1);
    EXPECT_EQ(game.gameState, GameState::Title);
    // Let go before Start, so that the next press is a new one.
    Release(100, 50);
    Step(1);

    Start(300);
    Release(300);
    Step(1);
    // A picture of the running interface under the finger: the press is the interface's.
    Image& button = SceneObject::Create("Pause", &stage->playPanel->transform()).AddComponent<Image>();
    // Position and size: the picture spans x 400 to 540 and y 800 to 960, which contains the press
    // at (450, 850).
    button.screenRect = Rect(400, 800, 140, 160);
    Press(450, 850);
    Step(1);
    EXPECT_FALSE(game.isTapping);
    // Still the 300 of the earlier press, so the one on the picture was not taken as an anchor.
    EXPECT_EQ(game.firstTapPositionX, 300);
    // A move to the right edge lies 240 pixels from the old anchor, yet the ball has to stay at 0,
    // since no drag is active.
    Move(540, 850);
    Step(1);
    EXPECT_EQ(game.sidePosition, 0) << "no drag without a press off the interface";
}

TEST_F(GameManagerTest, CheckTapIsTrueWhereNoInterfacePieceIsAndWithoutAnEventSystem) {
    Stage::Options options;
    options.titleButton = true;
    GameManager& game = Build(options);
    EXPECT_FALSE(game.CheckTap(Vector2(10, 10)));
    // The hits of the last call stay in raycastResults: one entry for the title button, none over
    // a free spot.
    EXPECT_EQ(game.raycastResults.size(), 1u);
    EXPECT_TRUE(game.CheckTap(Vector2(300, 300)));
    EXPECT_TRUE(game.raycastResults.empty());
    // DestroyImmediate removes the event system at once, so the next call has nothing to ask and
    // answers true even at the button's place.
    DestroyImmediate(stage->eventSystem->gameObject());
    EXPECT_TRUE(game.CheckTap(Vector2(10, 10)));
}

TEST_F(GameManagerTest, AFingerHeldStillKeepsTheTargetAndWithoutADragTheBallKeepsItsLine) {
    GameManager& game = Build(LongRoad());
    Start(270);
    const float dt = Time::DeltaTime();
    // A tenth of the screen is one unit of steering.
    Move(270 + kWidth / 10);
    Step(1);
    // The ball eases toward its target: one frame covers the gap of 1 times the follow rate times
    // the frame time, not the whole unit.
    EXPECT_FLOAT_EQ(game.sidePosition, 1.0f * game.sideFollowMagnification * dt);
    // Ten seconds at 60 frames. A frame takes away a fixed share of the remaining gap, so the ball
    // nears 1 from below and does not pass it.
    Step(600);
    EXPECT_NEAR(game.sidePosition, 1.0f, 0.01f);
    EXPECT_LE(game.sidePosition, 1.0f);
    EXPECT_EQ(game.firstTapPositionX, 270) << "a still finger does not move the anchor";

    Release(270 + kWidth / 10);
    Step(1);
    // Read after the frame that handled the release. With the drag over, the side position must
    // not drift at all, so it is compared without a tolerance.
    const float line = game.sidePosition;
    Step(60);
    EXPECT_EQ(game.sidePosition, line);
    EXPECT_FALSE(game.isTapping);

    // A new press anchors at the ball's line: holding it there does not move the ball.
    Press(100);
    Step(1);
    // The new anchor pairs finger 100 with the ball's present side position, so the target is that
    // position plus (100 - 100) / 54, which is the same line.
    EXPECT_EQ(game.firstTapSidePosition, line);
    EXPECT_EQ(game.firstTapPositionX, 100);
    Step(30);
    EXPECT_FLOAT_EQ(game.sidePosition, line);
}

TEST_F(GameManagerTest, DraggingPastAnEdgePinsTheBallThereAndAnchorsTheDragAtThatScreenEdge) {
    struct Case {
        float from, to, edge, screenEdge;
    };
    // The first drag crosses the whole screen to the right, 540 / 54 = 10 units, twice what the
    // edge at 5 lets through. The second mirrors it toward -5.
    for (const Case& c : {Case{0, kWidth, 5, kWidth}, Case{kWidth, 0, -5, 0}}) {
        SCOPED_TRACE(c.edge);
        // The order matters: the stage is dropped before Restart starts the engine afresh, and the
        // record is cleared before Build reads it. The other tests that loop over cases do the
        // same.
        stage.reset();
        Restart();
        GameDataManager::Reset();
        GameManager& game = Build(LongRoad());
        Start(c.from);
        Move(c.to);
        // With a follow rate of 0.5 the ball is at 10 * (1 - exp(-0.5 t)) and passes 5 after about
        // 1.4 seconds. Three seconds are therefore enough to be held exactly on the edge.
        Step(180);
        EXPECT_EQ(game.sidePosition, c.edge);
        EXPECT_EQ(game.firstTapSidePosition, c.edge);
        // Without this new anchor the finger would first have to undo the 5 surplus units, 270
        // pixels, before the ball left the edge.
        EXPECT_EQ(game.firstTapPositionX, c.screenEdge);
        // Half a unit back from the edge: the ball leaves it in the very next frame.
        const float back = c.screenEdge - (c.edge > 0 ? 1 : -1) * kWidth / 20;
        // Half a unit is 27 pixels, so the finger goes to 513 from the right edge and to 27 from
        // the left one.
        Move(back);
        Step(1);
        const float target = c.edge - (c.edge > 0 ? 0.5f : -0.5f);
        // From 5 toward 4.5 in one frame of 1/60 second: 0.5 * 0.5 / 60, about 0.0042 units.
        EXPECT_FLOAT_EQ(game.sidePosition, c.edge + (target - c.edge) * 0.5f * Time::DeltaTime());
    }
}

TEST_F(GameManagerTest, TheSlopePullsTheSpeedDoubleOnTheLastRoadAndAnUpSlopeNeverBrakesBelowTheFloor) {
    struct Case {
        const char* what;
        Stage::Options options;
        bool onLastRoad;
    };
    Stage::Options down;
    down.start = RoadShape{"Start", 200, 12};
    Stage::Options up;
    up.start = RoadShape{"Start", 200, -30};
    Stage::Options last;
    // A short level start, so that the last road is reached within the frames allowed below.
    last.start = RoadShape{"Start", 12, 0};
    last.last = RoadShape{"Last", 200, 12};
    for (const Case& c :
         {Case{"down-slope", down, false}, Case{"up-slope", up, false}, Case{"last road", last, true}}) {
        SCOPED_TRACE(c.what);
        stage.reset();
        Restart();
        GameDataManager::Reset();
        GameManager& game = Build(c.options);
        Start();
        if (c.onLastRoad) {
            // The bound keeps a course that does not get to its last road from hanging the test;
            // the assertion after the loop then reports it.
            for (int i = 0; i < 120 && !stage->course->IsLastRoad(); ++i) {
                Step(1);
            }
            ASSERT_TRUE(stage->course->IsLastRoad());
        }
        Step(1);
        // Taken on both sides of a single frame, so the formula is checked for one step and not
        // for a sum of many.
        const float before = game.moveSpeed;
        Step(1);
        // Downhill the forward vector's y is negative, as is gravity's, so their product adds
        // speed; uphill the signs differ and it takes speed away.
        const float fy = stage->ball->transform().forward().y;
        // On a zero slope the pull would vanish and the check would say nothing about it.
        ASSERT_NE(fy, 0);
        const float m = c.onLastRoad ? game.lastSlopeSpeedMagnification : 1.0f;
        // The floor is applied after the pull: where the sum would fall under moveSpeedMin, the
        // result is moveSpeedMin.
        const float expected =
            std::max(before + fy * Physics::gravity().y * Time::DeltaTime() * m, game.moveSpeedMin);
        EXPECT_FLOAT_EQ(game.moveSpeed, expected);
    }
    // Long enough on the climb, the speed rests on the floor.
    stage.reset();
    Restart();
    GameDataManager::Reset();
    GameManager& game = Build(up);
    Start();
    Step(240);
    // Exact equality holds because the clamp yields the floor itself and not a value that eases
    // toward it.
    EXPECT_EQ(game.moveSpeed, game.moveSpeedMin);
}

TEST_F(GameManagerTest, OnALevelRoadTheSpeedEasesBackToTheCruisingSpeed) {
    GameManager& game = Build(LongRoad());
    Start();
    Step(1);
    ASSERT_EQ(stage->ball->transform().forward().y, 0);
    EXPECT_EQ(game.moveSpeed, 5);
    // Set by hand to leave a gap of 3 above the cruising speed of 5.
    game.moveSpeed = 8;
    Step(1);
    // One frame closes 3 * 0.5 / 60 = 0.025 of the gap, which gives 7.975.
    EXPECT_FLOAT_EQ(game.moveSpeed, 8 + (5 - 8) * 0.5f * Time::DeltaTime());
    Step(60 * 10);
    // Many small steps come close to an exponential decay: after ten seconds the gap is 3 *
    // exp(-5), about 0.02. The tolerance covers the difference between the stepped and the smooth
    // curve.
    EXPECT_NEAR(game.moveSpeed, 5 + 3 * std::exp(-0.5f * 10), 0.01f);
}

TEST_F(GameManagerTest, TheRunCarriesTheBallAlongTheCourseAndFeedsTheRigAndTheProgressBar) {
    GameManager& game = Build(LongRoad());
    Start();
    Step(30);
    // Reads the course at the ball's place without moving it. Ball, rig and bar are compared with
    // this one state, so within a frame they must be updated after the course has moved.
    const RoadSample here = stage->course->GetSample(0);
    EXPECT_EQ(stage->ball->transform().position(), here.position);
    EXPECT_EQ(stage->rig->roadCenterPosition, here.position);
    EXPECT_EQ(stage->rig->snowballPosition, stage->ball->transform().position());
    EXPECT_FLOAT_EQ(stage->progress->progressSlider->value(), stage->course->Progress());
    EXPECT_GT(stage->course->Progress(), 0);
    EXPECT_EQ(game.gameState, GameState::Running);
}

TEST_F(GameManagerTest, AGoalShootsTheBallAtThePinsAndTurnsTheRigTowardThem) {
    GameManager& game = Build(LongRoad());
    ReachGoal();
    EXPECT_EQ(game.pinsChecker.Get(), stage->Pins());
    EXPECT_EQ(stage->rig->lookAtTarget.Get(), &stage->Pins()->transform());
    EXPECT_TRUE(stage->rig->animator->GetBool("Shoot"));
    EXPECT_FALSE(stage->playPanel->activeSelf());
    // A kinematic body ignores forces, so it has to be made dynamic before a shot can move it.
    EXPECT_FALSE(stage->ball->_rigidbody->isKinematic()) << "the ball is shot";
    // A second goal call is ignored.
    stage->ball->goalAction();
    EXPECT_EQ(game.gameState, GameState::Goal);
}

TEST_F(GameManagerTest, TheFirstKnockdownRevealsTheCountAndStopsTheCameraLaterOnesAnimateIt) {
    Build(LongRoad());
    ReachGoal();
    Transform& camera = *stage->camera;
    // The view at the goal before a frame of the shot has run, as the reference from which the
    // following camera has to turn away.
    const Quaternion aimed = camera.rotation();
    Step(10);
    EXPECT_NE(camera.rotation(), aimed) << "the camera follows the shot ball";

    stage->Pins()->knockdownAction(1);
    EXPECT_TRUE(stage->countRoot->activeSelf());
    EXPECT_EQ(stage->countLabel->text, "1");
    EXPECT_TRUE(Played("se_scoreup_1"));
    // The first report reveals the count without the Add animation; the next one sets it.
    EXPECT_FALSE(stage->countAnimator->GetBool("Add"));
    const Quaternion frozen = camera.rotation();
    Step(10);
    EXPECT_EQ(camera.rotation(), frozen);

    // The argument is the total so far and not an increase: the label goes from 1 to 4.
    stage->Pins()->knockdownAction(4);
    EXPECT_TRUE(stage->countAnimator->GetBool("Add"));
    EXPECT_EQ(stage->countLabel->text, "4");
    EXPECT_TRUE(Played("se_scoreup_4"));
}

TEST_F(GameManagerTest, NineIsShownAsACountAndTenAsAStrikeWithTheLights) {
    Build(LongRoad());
    ReachGoal();
    // The highest count still shown as a number. Ten replaces the number with the strike text and
    // sets off the lights.
    stage->Pins()->knockdownAction(9);
    EXPECT_EQ(stage->countLabel->text, "9");
    EXPECT_TRUE(Played("se_scoreup_9"));
    EXPECT_FALSE(Played("se_scoreup_10"));
    EXPECT_FALSE(stage->Lights()->GetBool("Strike"));

    stage->Pins()->knockdownAction(10);
    EXPECT_EQ(stage->countLabel->text, "Strike!!");
    EXPECT_TRUE(Played("se_scoreup_10"));
    EXPECT_TRUE(stage->Lights()->GetBool("Strike"));
}

TEST_F(GameManagerTest, AShotThatMovesNoPinEndsAtTheResultOnceTheBallIsDownOrSpent) {
    // Without a floor the ball falls; with a floor and strong drag it stops and the wait is
    // MissSeconds; with a floor and no drag it rolls until the shot timeout. The last two fields
    // bound the time to the result in seconds.
    struct Case {
        const char* what;
        bool floor;
        float drag;
        float fromSeconds, toSeconds;
    };
    for (const Case& c :
         {Case{"falls off", false, 0, 0.5f, GameManager::ShotTimeoutSeconds / 2},
          Case{"stops short", true, 20, GameManager::MissSeconds, GameManager::MissSeconds + 2},
          Case{"rolls on", true, 0, GameManager::ShotTimeoutSeconds - 0.1f,
               GameManager::ShotTimeoutSeconds + 0.1f}}) {
        SCOPED_TRACE(c.what);
        stage.reset();
        Restart();
        GameDataManager::Reset();
        GameManager& game = Build(LongRoad());
        if (c.floor) {
            SceneObject& floor = SceneObject::Create("Floor");
            floor.AddComponent<BoxCollider>().SetSize(Vector3(50, 1, 2000));
            // The centre lies 0.5 lower, half the box's height of 1, so the top face is level with
            // the ball object's position.
            floor.transform().SetPosition(stage->ball->transform().position() - Vector3(0, 0.5f, 0));
        }
        stage->ball->_rigidbody->SetDrag(c.drag);
        const int stageNumber = GameDataManager::GameData().stage;
        // Drops what building the stage logged, so the counts below belong to this shot.
        log.Clear();
        ReachGoal();
        int frames = 0;
        // The counter doubles as the clock, frames / 60 being seconds, and 20 seconds bound the
        // wait.
        for (; frames < 60 * 20 && game.gameState == GameState::Goal; ++frames) {
            Step(1);
        }
        EXPECT_EQ(game.gameState, GameState::Result);
        EXPECT_GE(frames / 60.0f, c.fromSeconds);
        EXPECT_LE(frames / 60.0f, c.toSeconds);
        EXPECT_EQ(GameDataManager::GameData().stage, stageNumber + 1);
        // Half a second beyond the result, in which a second miss report or a second Result line
        // would show up in the counts.
        Step(30);
        const auto lines = log.Messages(LogLevel::Info);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "[GameManager] the shot missed the pins"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "[GameManager] Result"), 1);
    }
}

TEST_F(GameManagerTest, PinsThatWereHitEndTheStageThemselves) {
    GameManager& game = Build(LongRoad());
    ReachGoal();
    stage->Pins()->knockdownAction(2);
    // One second short of the timeout the state has to be Goal still, so the Result below comes
    // from the callback and not from the clock.
    Step(static_cast<int>(60 * (GameManager::SettleTimeoutSeconds - 1)));
    EXPECT_EQ(game.gameState, GameState::Goal) << "waiting for the pins' rest report";
    stage->Pins()->allStopCallback();
    EXPECT_EQ(game.gameState, GameState::Result);
}

TEST_F(GameManagerTest, PinsThatNeverComeToRestStillEndTheStageAtItsResultInBoundedTime) {
    GameManager& game = Build(LongRoad());
    ReachGoal();
    log.Clear();
    // Later knock-downs do not restart the wait.
    stage->Pins()->knockdownAction(2);
    Step(60 * 5);
    stage->Pins()->knockdownAction(5);
    const Quaternion frozen = stage->camera->rotation();
    int frames = 0;
    for (; frames < 60 * 30 && game.gameState == GameState::Goal; ++frames) {
        Step(1);
    }
    EXPECT_EQ(game.gameState, GameState::Result);
    // The five seconds before the second knock-down are added back. Had that report restarted the
    // wait, the sum would come out five seconds too long.
    EXPECT_NEAR(5 + frames / 60.0f, GameManager::SettleTimeoutSeconds, 0.05f);
    EXPECT_EQ(stage->camera->rotation(), frozen) << "the camera stays still while the pins settle";
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
    EXPECT_TRUE(stage->resultPanel->activeSelf());
    // A rest report that comes after all changes nothing.
    stage->Pins()->allStopCallback();
    Step(60);
    // The timeout moved the stage from 1 to 2; the late report must not make it 3.
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
    const auto lines = log.Messages(LogLevel::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[GameManager] the pins did not come to rest"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[GameManager] Result"), 1);
}

TEST_F(GameManagerTest, TheResultAdvancesAndSavesTheStageOnceHoweverOftenThePinsComeToRest) {
    GameManager& game = Build(LongRoad());
    ReachGoal();
    stage->Pins()->knockdownAction(3);
    stage->Pins()->allStopCallback();
    EXPECT_EQ(game.gameState, GameState::Result);
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
    EXPECT_TRUE(stage->resultPanel->activeSelf());
    EXPECT_TRUE(stage->rig->animator->GetBool("Result"));
    EXPECT_TRUE(stage->Last()->resultEffect->activeSelf());
    // The state is Result already, so a second rest report finds nothing left to advance.
    stage->Pins()->allStopCallback();
    EXPECT_EQ(GameDataManager::GameData().stage, 2);

    // Saved at once: a fresh load reads it back.
    GameDataManager::Reset();
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
}

TEST_F(GameManagerTest, ABallTooSmallFailsInTheFirstRunningFrameFinishesThatFrameAndSavesNothing) {
    Stage::Options options = LongRoad();
    options.failRadius = 0.6f; // above the ball's starting size
    GameManager& game = Build(options);
    Start();
    // The frame in Start switches the state to Running; the size check first takes effect in the
    // one after it.
    Step(1);
    EXPECT_EQ(game.gameState, GameState::Fail);
    EXPECT_TRUE(stage->failPanel->activeSelf());
    EXPECT_FALSE(stage->playPanel->activeSelf());
    EXPECT_FALSE(stage->ball->ball->gameObject().activeSelf());
    // That frame's camera, speed and progress steps still ran.
    EXPECT_GT(stage->progress->progressSlider->value(), 0);
    EXPECT_NE(stage->rig->roadCenterPosition, Vector3());
    // Kept to show that the thirty frames after the failure add no distance.
    const float travelled = stage->course->totalPosition;
    Step(30);
    EXPECT_EQ(stage->course->totalPosition, travelled) << "nothing runs after the failure";
    EXPECT_EQ(GameDataManager::GameData().stage, 1);
    // No record was written, unlike after a result, which saves at once.
    EXPECT_FALSE(GameDataManager::ExistsGameData());
}

TEST_F(GameManagerTest, TheGoalTriggerEndsTheRunWhereTheProgressBarFillsOnlyForTheBall) {
    Stage::Options options;
    options.start = RoadShape{"Start", 20, 0};
    options.last = RoadShape{"Last", 40, 0};
    options.goalTrigger = true;
    GameManager& game = Build(options);
    Start();
    // Something else falling through the goal while the ball is on its way does not end the run.
    const Vector3 goalPosition = stage->goal->transform().position();
    SceneObject& stone = SceneObject::Create("Stone");
    // With the usual gravity of 9.81 the stone falls about 19.6 units in two seconds and ends some
    // 9.6 below the goal, while the ball is still on its way.
    stone.transform().SetPosition(goalPosition + Vector3(0, 10, 0));
    stone.AddComponent<SphereCollider>().SetRadius(0.3f);
    stone.AddComponent<Rigidbody>();
    Step(120);
    ASSERT_LT(stone.transform().position().y, goalPosition.y - 4) << "the stone has passed the goal";
    EXPECT_EQ(game.gameState, GameState::Running);
    EXPECT_FALSE(stage->goal->isReached);
    for (int i = 0; i < 60 * 20 && game.gameState == GameState::Running; ++i) {
        Step(1);
    }
    ASSERT_EQ(game.gameState, GameState::Goal);
    EXPECT_TRUE(stage->course->IsLastRoad());
    // The ball's front met the goal line, 60 % along the last road.
    const float atGoal = 0.6f * 40;
    EXPECT_LT(stage->course->currentPosition, atGoal);
    // The goal fires when the ball's front touches it, so the ball's centre is still short of 24
    // by about its radius. The further 1.0 is slack.
    EXPECT_GT(stage->course->currentPosition, atGoal - stage->ball->Radius() - 1.0f);
    EXPECT_NEAR(stage->course->Progress(), 1.0f, 0.06f);
    EXPECT_TRUE(stage->goal->isReached);
}

TEST_F(GameManagerTest, ResetReloadsTheSceneWhichStartsOverWithTheStageTheRecordHolds) {
    // Build is not used here, so there is no sound manager to ask and Played must not be called.
    sound = nullptr;
    // Runs on the first load and again on the reload, replacing the stage both times.
    E().scenes().Register("Main", [this](Scene&) {
        SceneObject::Create("TransitionManager").AddComponent<TransitionManager>();
        stage = std::make_unique<Stage>(LongRoad());
    });
    E().scenes().LoadScene("Main");
    Step(2);
    GameManager* first = stage->game;
    ASSERT_EQ(first->gameState, GameState::Title);
    // Changed after the first load, so the 3 on the new label can come from the record and not
    // from the old stage's objects.
    GameDataManager::GameData().stage = 3;
    first->OnReset();
    Step(2);
    // The scene behind this pointer has been replaced, so it is compared as an address and not
    // followed.
    ASSERT_NE(stage->game, first);
    EXPECT_EQ(stage->game->gameState, GameState::Title);
    EXPECT_EQ(stage->progress->currentText->text, "3");
}

} // namespace
} // namespace pelto
