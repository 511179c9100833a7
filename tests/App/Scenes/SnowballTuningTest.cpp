/*
 * Follows tuning settings from text to components: Parse turns a name=value string into an entry
 * or an error message, and Apply writes a list of entries onto the game manager, the ball and the
 * road. One part checks which strings are accepted, the others apply entries to bare components
 * and compare the fields. Those components live inside an open construction scope and are
 * destroyed before it closes, so they are configured without ever starting to run.
 */
#include "App/Scenes/SnowballTuning.h"

#include "App/Scenes/SnowballContent.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace pelto {
namespace {

TEST(SnowballTuningTest, ASettingIsANameOfTheListAndANumberInItsRange) {
    struct Case {
        const char* text;
        bool good;
        double value;
    };
    // The accepted values include both ends of a range, as roadCount takes 0 and 20. The refused
    // ones cover a name in the wrong case, a missing name or value, trailing or leading characters
    // around the number, nan, a value out of range, and a fraction where a whole number is needed.
    for (const Case& c :
         {Case{"failRadius=0.9", true, 0.9}, Case{"growSpeed=0", true, 0}, Case{"roadCount=0", true, 0},
          Case{"roadCount=20", true, 20}, Case{"moveSpeedDefault=7.5", true, 7.5},
          Case{"sideFollowMagnification=2", true, 2}, Case{"failradius=1", false, 0}, Case{"=1", false, 0},
          Case{"failRadius", false, 0}, Case{"failRadius=1x", false, 0}, Case{"failRadius= 1", false, 0},
          Case{"failRadius=nan", false, 0}, Case{"growSpeed=2", false, 0}, Case{"roadCount=1.5", false, 0},
          Case{"roadCount=-1", false, 0}}) {
        SnowballTuning::Entry entry;
        // An empty string means success; the entry is looked at only in that case.
        const std::string error = SnowballTuning::Parse(c.text, entry, BuiltInSnowballContent()->tuning);
        EXPECT_EQ(error.empty(), c.good) << c.text << ": " << error;
        if (c.good) {
            // The expected name is the text before the equals sign, so failRadius=0.9 should give
            // failRadius.
            EXPECT_EQ(entry.name, std::string(c.text).substr(0, std::string(c.text).find('=')));
            EXPECT_DOUBLE_EQ(entry.value, c.value);
        }
    }
}

class SnowballTuningApplyTest : public test::EngineFixture {};

TEST_F(SnowballTuningApplyTest, SettingsReachTheirComponentsInOrderAndTheLastOfANameWins) {
    // Keeps the new components asleep until the end of the test, so they have to be destroyed
    // before this scope is left.
    ConstructionScope scope(E());
    SceneObject& object = SceneObject::Create("Stage");
    GameManager& game = object.AddComponent<GameManager>();
    SnowBall& ball = object.AddComponent<SnowBall>();
    RoadManager& road = object.AddComponent<RoadManager>();
    std::vector<SnowballTuning::Entry> entries;
    for (const char* text :
         {"failRadius=0.7", "moveSpeedDefault=6", "roadCount=4", "failRadius=0.8", "growSpeed=0.01",
          "moveSpeedMin=3", "sideMoveMagnification=2", "sideFollowMagnification=0.25"}) {
        SnowballTuning::Entry e;
        ASSERT_EQ(SnowballTuning::Parse(text, e), "");
        entries.push_back(e);
    }
    // Entries are applied in list order: failRadius is set to 0.7 first and to 0.8 later, so 0.8
    // remains.
    SnowballTuning::Apply(entries, game, ball, road);
    EXPECT_FLOAT_EQ(ball.failRadius, 0.8f);
    EXPECT_FLOAT_EQ(ball.growSpeed, 0.01f);
    EXPECT_FLOAT_EQ(game.moveSpeedDefault, 6);
    EXPECT_FLOAT_EQ(game.moveSpeedMin, 3);
    EXPECT_FLOAT_EQ(game.sideMoveMagnification, 2);
    EXPECT_FLOAT_EQ(game.sideFollowMagnification, 0.25f);
    EXPECT_EQ(road.roadCount, 4);
    // The components never wake here: the scope's end would build a course from nothing.
    DestroyImmediate(object);
}

TEST_F(SnowballTuningApplyTest, TheAssetsTableNamesEveryTunableWithTheComponentsOwnDefaults) {
    const std::vector<SnowballContent::Tunable>& table = BuiltInSnowballContent()->tuning;
    std::vector<std::string> names;
    for (const SnowballContent::Tunable& t : table) {
        names.push_back(t.name);
    }
    // Vectors are compared element by element, so the table has to list the names in the same
    // order as Names(), not just the same set. A tunable added to one has to go into the other at
    // the same place.
    EXPECT_EQ(names, SnowballTuning::Names());
    ConstructionScope scope(E());
    SceneObject& object = SceneObject::Create("Stage");
    GameManager& game = object.AddComponent<GameManager>();
    SnowBall& ball = object.AddComponent<SnowBall>();
    RoadManager& road = object.AddComponent<RoadManager>();
    // Copied before Apply runs, because Apply overwrites these very fields and the original
    // defaults would be lost.
    const float moveSpeedDefault = game.moveSpeedDefault, moveSpeedMin = game.moveSpeedMin,
                sideMove = game.sideMoveMagnification, sideFollow = game.sideFollowMagnification;
    const float failRadius = ball.failRadius, growSpeed = ball.growSpeed;
    const int roadCount = road.roadCount;
    SnowballTuning::Apply(SnowballTuning::Defaults(table), game, ball, road);
    EXPECT_EQ(ball.failRadius, failRadius);
    // The stage grows its ball faster than the component's own default: the table's value is the
    // one it plays with.
    EXPECT_NE(growSpeed, 0.0f);
    // The table stores the number as a double and the component as a float, so it is narrowed the
    // same way before the exact comparison.
    EXPECT_EQ(ball.growSpeed, static_cast<float>(std::find_if(table.begin(), table.end(), [](const auto& t) {
                                                     return t.name == "growSpeed";
                                                 })->defaultValue));
    EXPECT_EQ(game.moveSpeedDefault, moveSpeedDefault);
    EXPECT_EQ(game.moveSpeedMin, moveSpeedMin);
    EXPECT_EQ(game.sideMoveMagnification, sideMove);
    EXPECT_EQ(game.sideFollowMagnification, sideFollow);
    EXPECT_EQ(road.roadCount, roadCount);
    DestroyImmediate(object);
}

} // namespace
} // namespace pelto
