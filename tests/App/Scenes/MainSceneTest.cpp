#include "App/Scenes/MainScene.h"

#include "App/Assets/GameSounds.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Snowball/SnowballBot.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/MainSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelto {
namespace {

class MainSceneTest : public test::MainSceneFixture {
protected:
    // A fresh run of the game on a fresh data folder, with the Main scene loaded and started.
    GameManager& Load(MainSceneOptions options = {}) { return MainSceneFixture::Load(options, 3, 540, 960); }

    // What one bot run did, frame by frame until the bot asked to quit.
    struct Run {
        std::vector<GameState> states; // each state once, in the order entered
        float sideAtGoal = 0;
        float pinsSide = 0;
        float radiusAtGoal = 0;
        // Snow vertices the ball pressed on its way.
        int pressed = 0;
        int framesOverObstacles = 0;
        int frames = 0;
    };
    Run PlayWithBot(bool steering = true) {
        MainSceneOptions options;
        options.bot = true;
        GameManager& game = Load(options);
        SnowballBot* bot = E().FindObjectOfType<SnowballBot>();
        if (!steering) {
            // The finger goes down and stays where it went down: the ball never leaves the middle.
            bot->steerGain = 0;
        }
        // Segments left behind are destroyed: hold the obstacles weakly.
        std::vector<Ref<Obstacle>> obstacles;
        for (Obstacle* o : E().FindObjectsOfType<Obstacle>()) {
            obstacles.emplace_back(o);
        }
        // A segment's pressed vertices as last seen: it is destroyed some time after the ball left it.
        struct Field {
            Ref<Road> road;
            int initial = 0;
            int last = 0;
        };
        auto used = [](const Road& road) {
            return static_cast<int>(std::count(road.usedArray.begin(), road.usedArray.end(), true));
        };
        std::vector<Field> fields;
        for (const Ref<Road>& road : game.roadManager->roadList) {
            fields.push_back({road, used(*road), used(*road)});
        }
        Run run;
        run.states.push_back(game.gameState);
        for (; run.frames < 60 * 120 && !E().quitRequested(); ++run.frames) {
            Step(1);
            if (game.gameState != run.states.back()) {
                run.states.push_back(game.gameState);
                if (game.gameState == GameState::Goal) {
                    run.sideAtGoal = game.sidePosition;
                    run.pinsSide = bot->PinsSidePosition();
                    run.radiusAtGoal = game.snowBall->Radius();
                }
            }
            for (Field& f : fields) {
                if (f.road) {
                    f.last = used(*f.road);
                }
            }
            if (game.gameState == GameState::Running) {
                const Vector3 ball = game.snowBall->transform().position();
                for (const Ref<Obstacle>& o : obstacles) {
                    if (!o) {
                        continue;
                    }
                    const Vector3 d = o->transform().position() - ball;
                    if (std::hypot(d.x, d.z) < game.snowBall->Radius()) {
                        ++run.framesOverObstacles;
                    }
                }
            }
        }
        for (const Field& f : fields) {
            run.pressed += f.last - f.initial;
        }
        return run;
    }
};

TEST_F(MainSceneTest, TheMainSceneWiresTheStageAndOpensOnTheTitle) {
    GameManager& game = Load();
    EXPECT_EQ(game.gameState, GameState::Title);
    EXPECT_EQ(E().FindObjectsOfType<GameManager>().size(), 1u);
    ASSERT_TRUE(game.snowBall && game.roadManager && game.cameraPivot && game.cameraTransform &&
                game.stageProgress && game.knockdownCountText && game.knockdownCountAnimator &&
                game.resultPanel);
    EXPECT_FALSE(game.titleObjectArray.empty());
    EXPECT_FALSE(game.stagePlayObjectArray.empty());
    EXPECT_FALSE(game.failObjectArray.empty());
    EXPECT_EQ(E().FindObjectOfType<SnowballBot>(), nullptr) << "no bot unless asked for";

    // The goal stands across the last segment where the progress bar fills, far enough from its
    // end that the camera's look-ahead stays on the road.
    GoalTrigger* goal = E().FindObjectOfType<GoalTrigger>();
    ASSERT_NE(goal, nullptr);
    LastRoad* last = game.roadManager->lastRoad.Get();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(goal->transform().parent(), &last->transform());
    EXPECT_EQ(goal->transform().position(), last->GetSampleWorld(goal->goalLerp).position);
    EXPECT_GE((1 - goal->goalLerp) * last->Length(), game.futureDistance + 1);
}

TEST_F(MainSceneTest, TheBotPlaysTheStageToItsResultLinedUpWithThePins) {
    const Run run = PlayWithBot();
    EXPECT_EQ(run.states, (std::vector<GameState>{GameState::Title, GameState::Running, GameState::Goal,
                                                  GameState::Result}));
    EXPECT_TRUE(E().quitRequested()) << "the bot ends the run after the result";
    EXPECT_NEAR(run.sideAtGoal, run.pinsSide, 0.15f);
    EXPECT_EQ(run.framesOverObstacles, 0) << "the bot steers around the obstacles";
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
}

TEST_F(MainSceneTest, TheBotGathersMoreSnowThanAPlayerWhoNeverSteers) {
    const Run steering = PlayWithBot();
    const Run straight = PlayWithBot(false);
    EXPECT_EQ(straight.sideAtGoal, 0);
    EXPECT_GT(straight.framesOverObstacles, 0) << "the middle of this course is not clear";
    EXPECT_GT(steering.pressed, straight.pressed * 1.05)
        << steering.pressed << " against " << straight.pressed;
}

TEST_F(MainSceneTest, AShotAlongTheEdgeOfTheLaneMissesThePinsAndStillEndsAtTheResult) {
    MainSceneOptions options;
    options.bot = true;
    GameManager& game = Load(options);
    SnowballBot* bot = E().FindObjectOfType<SnowballBot>();
    for (int i = 0; i < 60 * 60 && game.gameState != GameState::Result; ++i) {
        if (game.gameState == GameState::Running && game.roadManager->IsLastRoad()) {
            // The player takes over on the last segment and keeps to the edge.
            bot->SetEnabled(false);
            game.sidePosition = 4.8f;
        }
        Step(1);
    }
    ASSERT_EQ(game.gameState, GameState::Result);
    EXPECT_EQ(game.pinsChecker->KnockdownCount(), 0);
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
}

TEST_F(MainSceneTest, TuningReachesTheStageBeforeItWakes) {
    MainSceneOptions options;
    options.tunes = {"failRadius=2.0", "roadCount=1"};
    GameManager& game = Load(options);
    EXPECT_FLOAT_EQ(game.snowBall->failRadius, 2.0f);
    EXPECT_EQ(game.roadManager->roadCount, 1);
    EXPECT_EQ(game.roadManager->roadList.size(), 3u) << "start, one random segment, last";
}

} // namespace
} // namespace pelto
