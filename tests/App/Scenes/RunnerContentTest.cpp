/*
 * Checks how the runner's JSON asset is loaded and how mistakes in it are reported. The built-in
 * file serves as the known good text: tests cut it short or change one field, write the result
 * into a temporary folder, load that and compare the error's message. The last test takes the
 * tuning table from the loaded asset and checks single NAME=VALUE texts against it, so the ranges
 * it expects are the asset's own.
 */
#include "App/Scenes/RunnerContent.h"

#include "App/Scenes/RunnerTuning.h"
#include "Lib/Data/AssetError.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace pelto {
namespace {

using Json = nlohmann::ordered_json;

// Reads the raw text without going through the loader. A file that cannot be opened gives an empty
// string here, not an error.
std::string BuiltInText() {
    std::ifstream in(std::filesystem::path(PELTO_ASSETS_DIR) / "runner.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads `text` as a folder's runner.json; the error's message, or nothing when it loads.
std::optional<std::string> LoadError(const std::string& text) {
    // The stream on the next line is a temporary that closes at the end of its statement, so the
    // whole text is written out before the loader opens the file.
    test::TempDir folder;
    std::ofstream(folder.path() / "runner.json", std::ios::binary) << text;
    try {
        LoadRunnerContent(folder.path());
    } catch (const AssetError& e) {
        // Only an AssetError becomes a message; any other exception leaves this helper and fails
        // the test. Checking the file here covers each caller that provokes an error.
        EXPECT_EQ(e.file(), folder.path() / "runner.json");
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST(RunnerContentTest, TheBuiltInAssetHoldsTwelveStagesAndASpeedPerWeapon) {
    const RunnerContent& c = *BuiltInRunnerContent();
    ASSERT_GE(c.course.stages.size(), 12u);
    EXPECT_EQ(c.course.stages[0].obstacles.size(), 3u);
    EXPECT_EQ(c.course.walkSpd[static_cast<int>(WeaponType::Fist)], 3.2f);
    EXPECT_EQ(c.course.attackSpd[static_cast<int>(WeaponType::Hammer)], 1.3f);
    // A name added to the code but not to the asset, or the other way round, breaks this match.
    // Order matters too, since the first entry is looked up by position.
    ASSERT_EQ(c.tuning.size(), RunnerTuning::Names().size());
    EXPECT_EQ(c.tuning[0].name, "playerMaxHP");
    EXPECT_EQ(c.tuning[0].defaultValue, 100);
    EXPECT_TRUE(c.tuning[0].whole);
    // Later stages are longer: the table grows harder.
    EXPECT_GT(c.course.stages.back().obstacles.size(), c.course.stages.front().obstacles.size());
}

TEST(RunnerContentTest, AMissingFileAndTextThatIsNotJsonAreReportedByTheFile) {
    test::TempDir empty;
    try {
        LoadRunnerContent(empty.path());
        FAIL() << "a missing asset loaded";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), (empty.path() / "runner.json").string() + ": is missing");
    }
    const std::string text = BuiltInText();
    // Half of the text leaves its outer brace open, so it cannot parse. The search stops at the
    // fixed part of the message because the parser's own wording follows it.
    const std::optional<std::string> error = LoadError(text.substr(0, text.size() / 2));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("runner.json: is not JSON: "), std::string::npos) << *error;
}

TEST(RunnerContentTest, ABrokenFieldIsReportedByItsPathAndWhatIsWrong) {
    struct Case {
        const char* pointer;       // the field changed, as a JSON pointer
        std::optional<Json> value; // none: the field is removed
        const char* message;       // what follows the file's name
    };
    // Each row breaks one field of a good asset. Indexes count from 0 in the pointer and in the
    // message alike: /course/stages/3/obstacles/1 is reported as course.stages[3].obstacles[1].
    // Unknown fields are refused as well as missing ones, as the speedUp row shows.
    const Case cases[] = {
        {"/mode", Json("snowball"), "mode: must be \"runner\""},
        {"/version", Json(3), "version: must be from 1 to 1"},
        {"/course/stages", Json::array(),
         "course.stages: is empty: the stage table needs at least one stage"},
        {"/course/stages/3/obstacles/1", Json("Tower"),
         "course.stages[3].obstacles[1]: 'Tower' is not an obstacle: Single, Group, GroupS or Wall"},
        {"/course/stages/0/obstacles", Json::array(), "course.stages[0].obstacles: must have 1 to 40 items"},
        {"/course/stages/2/name", std::nullopt, "course.stages[2].name: is missing"},
        {"/course/walkSpd", Json::array({3, 3, 3, 3}), "course.walkSpd: must have 5 items"},
        {"/course/attackSpd", Json::array({1, 1, 1, 1, 1, 1}), "course.attackSpd: must have 5 items"},
        {"/course/attackSpd/2", Json(0), "course.attackSpd[2]: must be above 0"},
        {"/course/enemyAttackSpd", Json::array({2, 2}), "course.enemyAttackSpd: must have 3 items"},
        {"/course/obstacles/group/1/type", Json("Wizard"),
         "course.obstacles.group[1].type: 'Wizard' is not an enemy: Fist, Warrior or Archer"},
        {"/course/obstacles/wall", Json::array(), "course.obstacles.wall: must have 1 to 12 items"},
        {"/course/wall/columns", Json(0), "course.wall.columns: must be from 1 to 12"},
        {"/course/trigger/size", Json::array({4, 2}), "course.trigger.size: must have 3 items"},
        {"/tuning/speedUp", Json::object({{"default", 1}, {"min", 0}, {"max", 2}}),
         "tuning.speedUp: is not a tuning value of the stage"},
        {"/tuning/playerMaxHP/default", Json(2.5), "tuning.playerMaxHP.default: must be a whole number"},
        {"/tuning/radius", std::nullopt, "tuning.radius: is missing"},
        {"/palette/rainbow", Json::array(), "palette.rainbow: must have 1 to 64 items"},
        {"/palette/door", Json("orange"), "palette.door: must be an array"},
        {"/avatar/enemies", Json::array(), "avatar.enemies: must have 3 items"},
        {"/avatar/player/height", Json(9), "avatar.player.height: must be from 0.5 to 4"},
        {"/interface", std::nullopt, "interface: is missing"},
    };
    // Parsed once and copied for each row, so no change carries over into the next. Loading it
    // unchanged first shows that the errors below come from the row's change and not from writing
    // the JSON out again.
    const Json good = Json::parse(BuiltInText());
    ASSERT_FALSE(LoadError(good.dump(2))) << "the unbroken asset loads";
    for (const Case& c : cases) {
        Json broken = good;
        const Json::json_pointer pointer(c.pointer);
        if (c.value) {
            // Assignment through a pointer replaces the value, or creates the key if it is not
            // there yet, which is how speedUp gets into the tuning object.
            broken[pointer] = *c.value;
        } else {
            // The pointer names the field itself, so removal goes through its parent: for
            // /tuning/radius, the key radius is erased from /tuning. The parent has to be an
            // object, since an array cannot erase by key.
            broken[pointer.parent_pointer()].erase(pointer.back());
        }
        const std::optional<std::string> error = LoadError(broken.dump(2));
        ASSERT_TRUE(error) << c.pointer << " was accepted";
        const std::string expected = std::string("runner.json: ") + c.message;
        // Compares only the end of the message, because the text in front of it holds the
        // temporary folder's path. The size test must come first: with a shorter message the
        // subtraction would wrap around.
        EXPECT_TRUE(error->size() >= expected.size() &&
                    error->compare(error->size() - expected.size(), expected.size(), expected) == 0)
            << c.pointer << ": " << *error;
    }
}

TEST(RunnerContentTest, ATuningValueIsCheckedByNameNumberAndTheTablesRange) {
    const std::vector<RunnerContent::Tunable>& table = BuiltInRunnerContent()->tuning;
    struct Case {
        const char* text;
        const char* error; // empty: accepted
    };
    // The refused texts cover the form, the name, the number, the whole number and the range.
    // playerMaxHP=1 sits exactly on the lower bound and passes, while 0 is just below it.
    const Case cases[] = {
        {"playerMaxHP=1", ""},
        {"lastKBForce=2500.5", ""},
        {"playerMaxHP=0", "playerMaxHP must be from 1 to 10000"},
        {"playerMaxHP=1.5", "playerMaxHP needs a whole number"},
        {"obstacleInterval=1", "obstacleInterval must be from 3 to 50"},
        {"growSpeed=1", "unknown name 'growSpeed'"},
        {"radius=wide", "'wide' is not a number"},
        {"radius", "expected NAME=VALUE"},
    };
    for (const Case& c : cases) {
        // A new entry for each text, so nothing parsed from an earlier one is left in it.
        RunnerTuning::Entry entry;
        EXPECT_EQ(RunnerTuning::Parse(c.text, entry, table), c.error) << c.text;
    }
}

} // namespace
} // namespace pelto
