/*
 * Checks that the stage takes its values from the content it is given. Each test edits a copy of
 * the built-in asset, passes it to Load through the scene options and reads the values back from
 * the live components, reached through the GameManager or found by type and name.
 */
#include "App/Scenes/MainScene.h"
#include "App/Scenes/SnowballContent.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Spline/SplineMeshTiler.h"
#include "Engine/UI/Text.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Support/MainSceneFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pelto {
namespace {

using Json = nlohmann::ordered_json;

class SnowballContentSceneTest : public test::MainSceneFixture {
protected:
    // The built-in asset with `change` made to it, loaded from a folder of its own.
    template <class F>
    std::shared_ptr<const SnowballContent> Changed(F&& change) {
        std::ifstream in(std::filesystem::path(PELTO_ASSETS_DIR) / "snowball.json");
        std::ostringstream text;
        text << in.rdbuf();
        Json asset = Json::parse(text.str());
        change(asset);
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before the loader opens it.
        std::ofstream(folder_.path() / "snowball.json") << asset.dump();
        return LoadSnowballContent(folder_.path());
    }

    // Returns the first match, or null when no object of that name carries a T, so callers assert
    // before using it.
    template <class T>
    T* Named(const std::string& name) {
        for (T* c : E().FindObjectsOfType<T>()) {
            if (c->gameObject().name == name) {
                return c;
            }
        }
        return nullptr;
    }

private:
    test::TempDir folder_;
};

TEST_F(SnowballContentSceneTest, TheStageIsBuiltFromTheContentItIsGiven) {
    MainSceneOptions options;
    // An edit proves something when it differs from the built-in value: the road, for one, is 12
    // wide in the asset, so a 10 on the tilers must have come from here.
    options.content = Changed([](Json& a) {
        a["course"]["roadWidth"] = 10;
        a["course"]["sceneryDistance"] = Json::array({80, 90});
        a["course"]["pins"]["stopSpeed"] = 0.5;
        a["palette"]["sky"] = Json::array({0.2, 0.3, 0.4, 1});
        a["interface"]["texts"]["title"] = "tap!";
        a["tuning"]["roadCount"]["default"] = 2;
        a["tuning"]["failRadius"]["default"] = 0.25;
    });
    GameManager& game = Load(options);

    const RoadManager& course = *game.roadManager;
    EXPECT_EQ(course.roadCount, 2) << "the table's default";
    EXPECT_EQ(game.snowBall->failRadius, 0.25f);
    EXPECT_EQ(course.backgroundObjectDistanceMin, 80);
    EXPECT_EQ(course.backgroundObjectDistanceMax, 90);
    const std::vector<SplineMeshTiler*> tilers = E().FindObjectsOfType<SplineMeshTiler>();
    // With no tilers the loop below would check nothing and still pass.
    ASSERT_FALSE(tilers.empty());
    for (const SplineMeshTiler* tiler : tilers) {
        EXPECT_EQ(tiler->width, 10);
    }
    ASSERT_NE(course.GetPinsChecker(), nullptr);
    EXPECT_EQ(course.GetPinsChecker()->stopSpeed, 0.5f);
    const Camera* camera = Named<Camera>("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->backgroundColor, Color(0.2f, 0.3f, 0.4f, 1));
    const Text* title = Named<Text>("TitleLabel");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "tap!");
}

TEST_F(SnowballContentSceneTest, ATuningValueOfTheRunWinsOverTheTablesDefault) {
    MainSceneOptions options;
    // The default is set to 2 and the run's value to 4, so the result tells which of the two was
    // used.
    options.content = Changed([](Json& a) { a["tuning"]["roadCount"]["default"] = 2; });
    options.tunes.push_back("roadCount=4");
    GameManager& game = Load(options);
    EXPECT_EQ(game.roadManager->roadCount, 4);
}

} // namespace
} // namespace pelto
