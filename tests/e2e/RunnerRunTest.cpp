/*
 * Plays the runner stage mode in the real binary, one process per run, and checks the JSON
 * summary, the exit code and the saved data. Progress passes from one process to the next only
 * through the data folder, so a test that shares a TempDir between runs tests saving, and a run in
 * a new TempDir starts at stage 1. Snapshot compares that folder byte for byte where a run must
 * leave it untouched. Exit code 1 stands for a broken asset, 2 for a bad tuning value, and a lost
 * run still exits with 0.
 */
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;
using Json = nlohmann::ordered_json;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Maps each regular file's path, relative to the folder, to its bytes, so two snapshots are equal
// if the files and their contents are. Empty folders leave no trace, and the folder itself must
// exist or the iterator throws.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] = ReadText(entry.path());
        }
    }
    return files;
}

TEST(RunnerRunTest, ARunThatNeverLeavesTheTitleReportsPlayingWithTheRunnersFieldsInOrder) {
    test::TempDir data;
    auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--frames", "120", "--summary",
                                       "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The ordered type keeps the keys as printed; plain nlohmann::json sorts them, and the order
    // check below would then fail.
    const nlohmann::ordered_json s = nlohmann::ordered_json::parse(LastLine(r.out));
    std::vector<std::string> keys;
    for (const auto& item : s.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "state", "stageBefore", "stageAfter", "coins", "hp",
                                              "saved", "frames", "simSeconds", "wallSeconds"}));
    EXPECT_EQ(s["mode"], "runner");
    EXPECT_EQ(s["state"], "Playing");
    EXPECT_EQ(s["stageBefore"], 1);
    EXPECT_EQ(s["stageAfter"], 1);
    EXPECT_EQ(s["hp"], 0);
    EXPECT_EQ(s["saved"], false);
}

TEST(RunnerRunTest, ABrokenRunnerAssetStopsTheRunWithOneErrorNamingTheFieldAndTouchesNoSavedData) {
    // One broken field: a JSON pointer to it, the value put there, and the message expected. The
    // pointer /course/stages/1 is reported as course.stages[1].
    struct Case {
        const char* pointer;
        Json value;
        const char* message;
    };
    const Case cases[] = {
        {"/course/stages", Json::array(),
         "course.stages: is empty: the stage table needs at least one stage"},
        {"/course/stages/1/obstacles/0", Json("Moat"),
         "course.stages[1].obstacles[0]: 'Moat' is not an obstacle: Single, Group, GroupS or Wall"},
        {"/course/walkSpd", Json::array({1, 2}), "course.walkSpd: must have 5 items"},
    };
    test::TempDir data;
    // Saved data from an earlier run of the other mode.
    auto first = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--data-dir", data.path().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto before = Snapshot(data.path());
    for (const Case& c : cases) {
        test::TempDir assets;
        // Starting from the real asset and changing one value leaves that value as the sole cause
        // of the error.
        Json asset = Json::parse(ReadText(std::filesystem::path(PELTO_ASSETS_DIR) / "runner.json"));
        asset[Json::json_pointer(c.pointer)] = c.value;
        std::ofstream(assets.path() / "runner.json", std::ios::binary) << asset.dump(2);
        auto r = RunProcess(PELTO_BINARY,
                            {"--stage", "runner", "--headless", "--summary", "--frames", "30", "--data-dir",
                             data.path().string(), "--assets", assets.path().string()});
        EXPECT_EQ(r.exitCode, 1) << c.pointer;
        EXPECT_EQ(r.out, "") << "no summary: the stage never started";
        // An exact match, so a second error line or any other output on standard error fails the
        // test.
        EXPECT_EQ(r.err, "pelto: " + (assets.path() / "runner.json").string() + ": " + c.message + "\n");
        EXPECT_EQ(Snapshot(data.path()), before) << c.pointer;
    }
    // Bad JSON too.
    test::TempDir assets;
    // The object is cut off after a comma and never closed, so parsing itself fails before any
    // field is looked at.
    std::ofstream(assets.path() / "runner.json", std::ios::binary) << "{\"mode\": \"runner\",";
    auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--frames", "30", "--data-dir",
                                       data.path().string(), "--assets", assets.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("runner.json: is not JSON"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(data.path()), before);
}

TEST(RunnerRunTest, ATuningValueOutsideTheRunnersRangeIsAUsageError) {
    test::TempDir data;
    auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--tune", "playerMaxHP=0", "--headless",
                                       "--frames", "1", "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("playerMaxHP must be from 1 to 10000"), std::string::npos) << r.err;
    // 1 is the lowest value allowed and 0 the nearest one below, so the pair pins down the lower
    // limit.
    auto ok = RunProcess(PELTO_BINARY, {"--stage", "runner", "--tune", "playerMaxHP=1", "--headless",
                                        "--frames", "1", "--data-dir", data.path().string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

// A good player clears the whole table; each process starts where the last one saved.
TEST(RunnerRunTest, TheBotClearsStagesOneToTwelveInARowEachRunStartingAtTheSavedStage) {
    test::TempDir data;
    // Total of the hit points left over in the runs so far: runs ending with 40 and 35 must report
    // 40 coins, then 75.
    int coins = 0;
    for (int stage = 1; stage <= 12; ++stage) {
        auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--bot", "--summary",
                                           "--data-dir", data.path().string()});
        ASSERT_EQ(r.exitCode, 0) << "stage " << stage << ": " << r.err;
        const Json s = Json::parse(LastLine(r.out));
        EXPECT_EQ(s["stageBefore"], stage);
        // The next process relies on this being saved; after stage 12 the summary must name stage
        // 13.
        EXPECT_EQ(s["stageAfter"], stage + 1);
        const std::string state = s["state"];
        EXPECT_TRUE(state == "Clear" || state == "Great" || state == "Perfect")
            << "stage " << stage << ": " << state;
        EXPECT_EQ(s["saved"], true);
        // The hit points kept at the goal are paid out as coins, and kept.
        coins += s["hp"].get<int>();
        EXPECT_EQ(s["coins"], coins) << "stage " << stage;
    }
}

// Quick enemies land blows before the bot can beat them, and one blow fells a one-point player.
TEST(RunnerRunTest, ALostRunReportsFailureSavesNothingAndLeavesTheDataFolderAsItWas) {
    test::TempDir data;
    auto first = RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--bot", "--summary",
                                           "--data-dir", data.path().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The first run has to be won, so that the lost one starts from stage 2 with saved data it
    // could spoil.
    ASSERT_EQ(Json::parse(LastLine(first.out))["stageAfter"], 2);
    const auto before = Snapshot(data.path());
    auto r = RunProcess(PELTO_BINARY,
                        {"--stage", "runner", "--headless", "--bot", "--summary", "--tune", "playerMaxHP=1",
                         "--tune", "enemyAttackScale=0.05", "--data-dir", data.path().string()});
    // Losing is a normal outcome of the game, not a failure of the program, so the exit code is 0.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json s = Json::parse(LastLine(r.out));
    EXPECT_EQ(s["state"], "Failure");
    EXPECT_EQ(s["stageBefore"], 2);
    EXPECT_EQ(s["stageAfter"], 2);
    EXPECT_EQ(s["hp"], 0);
    EXPECT_EQ(s["coins"], Json::parse(LastLine(first.out))["coins"]);
    EXPECT_EQ(s["saved"], false);
    EXPECT_EQ(Snapshot(data.path()), before);
}

TEST(RunnerRunTest, TheEnemyAttackScaleIsRangeChecked) {
    test::TempDir data;
    // Two numbers outside the range and one value that is no number; each must be refused by name.
    for (const char* bad : {"enemyAttackScale=0", "enemyAttackScale=11", "enemyAttackScale=fast"}) {
        auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--tune", bad, "--headless", "--frames", "1",
                                           "--data-dir", data.path().string()});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find("enemyAttackScale"), std::string::npos) << bad << ": " << r.err;
    }
}

TEST(RunnerRunTest, OneSeedGivesOneRun) {
    std::string summaries[2];
    for (std::string& summary : summaries) {
        // Each run needs a fresh folder: with a shared one the first run's save would make the
        // second start at a later stage.
        test::TempDir data;
        auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--bot", "--summary", "--seed",
                                           "7", "--data-dir", data.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Json s = Json::parse(LastLine(r.out));
        // Wall time differs between runs even when the play does not.
        s.erase("wallSeconds");
        summary = s.dump();
    }
    EXPECT_EQ(summaries[0], summaries[1]);
}

} // namespace
} // namespace pelto
