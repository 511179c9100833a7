/*
 * Checks how snowball.json is read: the values of the built-in asset, the message for each kind of
 * broken one, and the serial that tells loads apart. Broken texts go through LoadError, which
 * writes them to a temporary folder, loads that folder and hands back the error's message for
 * comparison. The broken cases start from the built-in text, so a change to the asset's layout can
 * require changes to their paths.
 */
#include "App/Scenes/SnowballContent.h"

#include "App/Scenes/ContentCache.h"

#include "Lib/Data/AssetError.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace pelto {
namespace {

using Json = nlohmann::ordered_json;

// A file that cannot be opened gives an empty string here, not an error.
std::string BuiltInText() {
    std::ifstream in(std::filesystem::path(PELTO_ASSETS_DIR) / "snowball.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps line ends as they are on every platform. The stream closes with the statement,
// so the text can be loaded right after the call.
void Write(const std::filesystem::path& folder, const std::string& text) {
    std::ofstream(folder / "snowball.json", std::ios::binary) << text;
}

// Loads `text` as a folder's snowball.json; the error's message, or nothing when it loads.
std::optional<std::string> LoadError(const std::string& text) {
    test::TempDir folder;
    Write(folder.path(), text);
    try {
        LoadSnowballContent(folder.path());
    } catch (const AssetError& e) {
        // Checked here so that each broken text also proves the error carries the right file.
        // Exceptions of other types are not caught and fail the calling test.
        EXPECT_EQ(e.file(), folder.path() / "snowball.json");
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST(SnowballContentTest, TheBuiltInAssetLoadsWithTodaysValuesExactly) {
    const SnowballContent& c = *BuiltInSnowballContent();
    EXPECT_EQ(c.course.roadWidth, 12.0f);
    EXPECT_EQ(c.course.levelFrom, 0.52f);
    EXPECT_EQ(c.course.laneStart, 0.62f);
    EXPECT_EQ(c.course.cushionAt, 0.965f);
    // The last segment's drop ends a little before the level part, in float arithmetic.
    ASSERT_EQ(c.course.last.height.size(), 1u);
    EXPECT_EQ(c.course.last.height[0].to, 0.52f - 0.06f);
    EXPECT_EQ(c.course.pins.rowDepth, 0.8660254f);
    EXPECT_EQ(c.palette.lampFlash.g, 1.25f);
    EXPECT_EQ(c.avatar.clips.size(), 6u);
    // Written as a subtraction because the float result can differ from the literal 0.94f in its
    // last bit, and the comparison is exact.
    EXPECT_EQ(c.avatar.clips[0].keys[1].second[0], 0.95f - 0.01f);
    EXPECT_EQ(c.interface.areaNodes, 5);
    EXPECT_EQ(c.interface.titleText, "tap to start");
    EXPECT_EQ(c.tuning.size(), 7u);
}

TEST(SnowballContentTest, EveryNumberInTheAssetReadsAsTheFloatOfItsOwnText) {
    // A float field must be the float nearest its decimal text (as the literal was), not a double
    // rounded again; check that the two agree for every number written, so either reading holds.
    const std::string text = BuiltInText();
    int numbers = 0;
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        // A digit after a letter or another digit belongs to a name or a number already begun, so
        // it starts nothing.
        const bool starts = (ch == '-' || (ch >= '0' && ch <= '9')) && (i == 0 || !std::isalnum(text[i - 1]));
        // A digit or minus right after a quote opens a string, not a number.
        if (!starts || (i > 0 && text[i - 1] == '"')) {
            ++i;
            continue;
        }
        char* end = nullptr;
        const double d = std::strtod(text.c_str() + i, &end);
        const float f = std::strtof(text.c_str() + i, nullptr);
        EXPECT_EQ(static_cast<float>(d), f) << text.substr(i, static_cast<size_t>(end - text.c_str()) - i);
        ++numbers;
        // Jumping to where strtod stopped keeps the rest of a number from being read as another
        // one: for -0.25 the scan starts at the minus and goes on after the 5, so it counts once.
        i = static_cast<size_t>(end - text.c_str());
    }
    // Guards against a scan that finds few numbers or none and so passes without checking much.
    EXPECT_GT(numbers, 600);
}

TEST(SnowballContentTest, AMissingFileIsReportedByItsName) {
    test::TempDir folder;
    try {
        LoadSnowballContent(folder.path());
        FAIL() << "loaded from an empty folder";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), (folder.path() / "snowball.json").string() + ": is missing");
        EXPECT_EQ(e.field(), "");
    }
}

TEST(SnowballContentTest, TextThatIsNotJsonIsReportedWithWhereItBreaks) {
    const std::string text = BuiltInText();
    // Half of the text leaves the outermost object unclosed, so parsing has to fail.
    const std::optional<std::string> error = LoadError(text.substr(0, text.size() / 2));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("snowball.json: is not JSON: "), std::string::npos) << *error;
    EXPECT_NE(error->find("line "), std::string::npos) << *error;
}

TEST(SnowballContentTest, ABrokenFieldIsReportedByItsPathAndWhatIsWrong) {
    struct Case {
        const char* pointer;       // the field changed, as a JSON pointer
        std::optional<Json> value; // none: the field is removed
        const char* message;       // what follows the file's name
    };
    // Paths here use slashes for array positions too, while messages use brackets:
    // /palette/surfaces/Ice/3 is reported as palette.surfaces.Ice[3]. Some fields appear twice to
    // reach different rules: a laneStart of 1.5 is out of range, while 0.58 is within 0 to 1 but
    // not beyond the goal.
    const Case cases[] = {
        {"/course/roadWidth", std::nullopt, "course.roadWidth: is missing"},
        {"/mode", Json("runner"), "mode: must be \"snowball\""},
        {"/version", Json(2), "version: must be from 1 to 1"},
        {"/palette/sky", Json("blue"), "palette.sky: must be an array"},
        {"/palette/surfaces/Ice/3", Json(2), "palette.surfaces.Ice[3]: must be from 0 to 1"},
        {"/palette/surfaces/Lamp", std::nullopt, "palette.surfaces.Lamp: is missing"},
        {"/course/laneStart", Json(1.5), "course.laneStart: must be from 0 to 1"},
        {"/course/laneStart", Json(0.58), "course.laneStart: must lie beyond the goal"},
        {"/course/sceneryDistance", Json::array({60, 105}),
         "course.sceneryDistance: must start beyond the scenery clearance"},
        {"/course/segments/2/length", Json(3), "course.segments[2].length: must be from 12 to 1000"},
        {"/course/segments/0/height/0/kind", Json("zigzag"),
         "course.segments[0].height[0].kind: must be smooth, smoothBetween, humps or sine"},
        {"/course/segments/2/bank/0/kind", Json("smooth"),
         "course.segments[2].bank[0].kind: must be sine or humps: a segment ends unbanked"},
        {"/course/lane/cushion", Json::array({12.5, 2.6}), "course.lane.cushion: must have 3 items"},
        {"/course/pins/segments", Json(20.5), "course.pins.segments: must be a whole number"},
        {"/course/pins/profile/3/0", Json(0.01),
         "course.pins.profile[3]: must lie higher than the ring before it"},
        {"/tuning/spinRate", Json::object({{"default", 1}, {"min", 0}, {"max", 2}}),
         "tuning.spinRate: is not a tuning value of the stage"},
        {"/tuning/roadCount/default", Json(21), "tuning.roadCount.default: must be from 0 to 20"},
        {"/tuning/roadCount/default", Json(2.5), "tuning.roadCount.default: must be a whole number"},
        {"/tuning/growSpeed/whole", Json("no"), "tuning.growSpeed.whole: must be true or false"},
        {"/avatar/poses/stand/0", Json(-1), "avatar.poses.stand[0]: must be from 0 to 10"},
        {"/avatar/poses/slump", Json::array({0.9, 0, 25}), "avatar.poses.slump: must have 15 items"},
        {"/avatar/clips/Kick/keys/1/1", Json("leap"),
         "avatar.clips.Kick.keys[1][1]: names no pose in avatar.poses"},
        {"/avatar/clips/Fail/keys/2/0", Json(0.1),
         "avatar.clips.Fail.keys[2][0]: must be later than the key before it"},
        {"/interface/texts/title", Json(7), "interface.texts.title: must be a string"},
        {"/interface/area/nodes", Json(0), "interface.area.nodes: must be from 1 to 20"},
    };
    const Json good = Json::parse(BuiltInText());
    // Without this a fault already in the asset could be mistaken for the one a case puts in.
    ASSERT_FALSE(LoadError(good.dump(2))) << "the unbroken asset loads";
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one broken field does not hide the next.
        Json broken = good;
        const Json::json_pointer pointer(c.pointer);
        if (c.value) {
            broken[pointer] = *c.value;
        } else {
            // A value is removed through its parent: for /course/roadWidth the key "roadWidth" is
            // erased from /course. The key is a string, so this suits members of objects, not
            // array items.
            broken[pointer.parent_pointer()].erase(pointer.back());
        }
        const std::optional<std::string> error = LoadError(broken.dump(2));
        // Stops the whole test, as there is no message to look into when the text was accepted.
        ASSERT_TRUE(error) << c.pointer << " was accepted";
        const std::string expected = std::string("snowball.json: ") + c.message;
        // The message begins with the path of a temporary folder, which differs from run to run,
        // so its end is compared. The size is tested first because the subtraction is unsigned and
        // would wrap around for a shorter message.
        EXPECT_TRUE(error->size() >= expected.size() &&
                    error->compare(error->size() - expected.size(), expected.size(), expected) == 0)
            << c.pointer << ": " << *error;
    }
}

TEST(SnowballContentTest, EachLoadIsToldApartSoWhatIsBuiltFromItIsBuiltAgain) {
    test::TempDir folder;
    Write(folder.path(), BuiltInText());
    const auto a = LoadSnowballContent(folder.path());
    const auto b = LoadSnowballContent(folder.path());
    EXPECT_NE(a->serial, b->serial);
    EXPECT_NE(a->serial, BuiltInSnowballContent()->serial);
    ContentCache<int> cache;
    int made = 0;
    // Counts its own calls, so the value returned shows whether the cache built anew. The second
    // Get for `a` still gives 1, while `b` gives 2 although both were loaded from the same text.
    auto make = [&] { return ++made; };
    EXPECT_EQ(cache.Get(*a, make), 1);
    EXPECT_EQ(cache.Get(*a, make), 1);
    EXPECT_EQ(cache.Get(*b, make), 2);
}

} // namespace
} // namespace pelto
