/*
 * Runs the pelto binary's `save show`, `save export` and `save import` as child processes and
 * checks their exit codes, their output and the record left on disk. The helpers prepare a
 * temporary folder inside the test process, through the game's own storage classes, and the child
 * then reads that folder, so the files are the only link between the two. The storage and record
 * managers are static, so a helper resets them before and after it touches a folder. Snowball and
 * runner records are checked against each other throughout, since a command for one mode must not
 * reach the other's.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Stage/StageModeSetting.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace pelto {
namespace {

using test::RunProcess;

// Saves a record at `stage` into `folder`, as the game would.
void SaveStage(const std::filesystem::path& folder, int stage) {
    // The level stays set for the whole test process, not just for this helper.
    Log::SetConsoleLevel(LogLevel::Error);
    EngineOptions options;
    options.dataFolder = folder;
    Engine engine(options);
    // The managers outlive any one engine. Without these resets, a record cached for an earlier
    // folder could be carried into this one.
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameDataManager::GameData().stage = stage;
    // A failed ASSERT in a void helper leaves only the helper, so the calling test goes on and
    // fails again at its own checks.
    ASSERT_TRUE(GameDataManager::SaveGameData());
    GameDataManager::Reset();
    PeltoStorageManager::Reset();
}

// Returns the JSON that `save show` prints, with `extra` placed after the folder. The exit code is
// an EXPECT because ASSERT cannot be used in a function that returns a value; output that is not
// JSON makes parse throw, which also fails the test.
nlohmann::json Show(const std::filesystem::path& folder, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"save", "show", "--data-dir", folder.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = RunProcess(PELTO_BINARY, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

// Writes a record at `stage` where the game has always kept it: the "GameData" entry of Main_Data and
// the backup key "Main_Data?tag=GameData".
void SaveStageAsBefore(const std::filesystem::path& folder, int stage) {
    Log::SetConsoleLevel(LogLevel::Error);
    EngineOptions options;
    options.dataFolder = folder;
    Engine engine(options);
    PeltoStorageManager::Reset();
    // The record is built and written by hand instead of through SaveGameData, so the two places
    // stay fixed here even if the game's own saving moves elsewhere.
    GameData record = GameDataManager::CreateData();
    record.stage = stage;
    const std::string text = GameDataManager::GameDataToString(record);
    PeltoStorageManager::Save<std::string>(PeltoStorageFilename::Main_Data, "GameData", text);
    PeltoStorageManager::SaveBackup(PeltoStorageFilename::Main_Data, "GameData", text);
    PeltoStorageManager::Reset();
}

// Stores the name as given, even one that no mode has; the fallback test below depends on that.
void StoreMode(const std::filesystem::path& folder, const std::string& mode) {
    EngineOptions options;
    options.dataFolder = folder;
    Engine engine(options);
    PeltoStorageManager::Reset();
    StageModeSetting::Save(mode);
    PeltoStorageManager::Reset();
}

TEST(SaveCommandTest, ShowDecodesTheRecordAndTellsWhichCopyIsUsed) {
    test::TempDir data;
    const auto fresh = Show(data.path());
    EXPECT_EQ(fresh["record"]["stage"], 1);
    EXPECT_EQ(fresh["used"], "new");
    EXPECT_EQ(fresh["main"]["state"], "NoFile");

    SaveStage(data.path(), 7);
    const auto saved = Show(data.path());
    EXPECT_EQ(saved["record"]["stage"], 7);
    // SaveStage sets nothing but the stage, so this list is what a new record starts with.
    EXPECT_EQ(saved["record"]["avatarIdList"], nlohmann::json::array({1}));
    EXPECT_EQ(saved["main"]["stage"], 7);
    EXPECT_EQ(saved["backup"]["stage"], 7);
    EXPECT_EQ(saved["used"], "main");
}

TEST(SaveCommandTest, AnExportedTextImportsIntoAnotherFolder) {
    test::TempDir from, to;
    SaveStage(from.path(), 12);
    auto exported = RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", from.path().string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The text goes back in as a single argument, so the line break is cut off. With no break,
    // find gives npos and substr keeps the whole output.
    const std::string text = exported.out.substr(0, exported.out.find('\n'));

    auto imported = RunProcess(PELTO_BINARY, {"save", "import", text, "--data-dir", to.path().string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(Show(to.path())["record"]["stage"], 12);
}

TEST(SaveCommandTest, AnUnreadableTextOrNothingToExportIsAClearErrorThatChangesNothing) {
    test::TempDir data;
    auto none = RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", data.path().string()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no saved game"), std::string::npos);

    SaveStage(data.path(), 3);
    for (const std::string bad : {"garbage", "QUJDRA==", ""}) {
        auto r = RunProcess(PELTO_BINARY, {"save", "import", bad, "--data-dir", data.path().string()});
        // Any nonzero code passes. What matters is that an error is printed and that stage 3
        // survives all three attempts, which is checked after the loop.
        EXPECT_NE(r.exitCode, 0) << bad;
        EXPECT_NE(r.err, "") << bad;
    }
    EXPECT_EQ(Show(data.path())["record"]["stage"], 3) << "nothing was overwritten";
}

TEST(SaveCommandTest, ARecordStoredBeforeModesKeptTheirOwnIsTheSnowballsAndTheRunnerStartsAtOne) {
    test::TempDir data;
    SaveStageAsBefore(data.path(), 9);
    // The first element spells out its type because a list made only of bare braces gives the
    // compiler no element type to deduce.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--stage", "snowball"}}) {
        const auto snowball = Show(data.path(), extra);
        EXPECT_EQ(snowball["mode"], "snowball");
        EXPECT_EQ(snowball["record"]["stage"], 9);
        EXPECT_EQ(snowball["main"]["state"], "Succeeded");
        EXPECT_EQ(snowball["backup"]["stage"], 9);
    }
    // The old record must not be credited to the runner as well: it reports stage 1 with no file
    // of its own, not 9.
    const auto runner = Show(data.path(), {"--stage", "runner"});
    EXPECT_EQ(runner["mode"], "runner");
    EXPECT_EQ(runner["record"]["stage"], 1);
    EXPECT_EQ(runner["main"]["state"], "NoFile");
    EXPECT_EQ(runner["used"], "new");
    auto none =
        RunProcess(PELTO_BINARY, {"save", "export", "--stage", "runner", "--data-dir", data.path().string()});
    EXPECT_EQ(none.exitCode, 1) << "the runner has saved nothing yet";
}

TEST(SaveCommandTest, AnImportIntoOneModeLeavesTheOthersRecordUntouched) {
    test::TempDir from, data;
    SaveStage(from.path(), 12);
    auto exported = RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", from.path().string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string text = exported.out.substr(0, exported.out.find('\n'));

    SaveStage(data.path(), 9);
    // Taken before the runner import, so the stored text can be compared as a whole afterwards.
    const std::string snowballBefore =
        RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", data.path().string()}).out;
    auto imported = RunProcess(
        PELTO_BINARY, {"save", "import", text, "--stage", "runner", "--data-dir", data.path().string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(Show(data.path(), {"--stage", "runner"})["record"]["stage"], 12);
    EXPECT_EQ(Show(data.path())["record"]["stage"], 9);
    // Stricter than the stage check above: a rewrite that kept stage 9 but altered another field
    // would show here.
    EXPECT_EQ(RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", data.path().string()}).out,
              snowballBefore)
        << "the snowball's stored text is the very same";

    // With neither --stage nor a stored mode, the import goes to the snowball, whose 9 becomes 12.
    auto back = RunProcess(PELTO_BINARY, {"save", "import", text, "--data-dir", data.path().string()});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(Show(data.path())["record"]["stage"], 12);
    EXPECT_EQ(Show(data.path(), {"--stage", "runner"})["record"]["stage"], 12);
}

TEST(SaveCommandTest, WithoutStageTheStoredModesRecordIsShown) {
    test::TempDir data;
    SaveStage(data.path(), 9);
    // The stage is saved while no mode is stored, and the 9 belongs to the snowball, as the
    // explicit --stage below confirms.
    StoreMode(data.path(), "runner");
    EXPECT_EQ(Show(data.path())["mode"], "runner");
    EXPECT_EQ(Show(data.path())["record"]["stage"], 1);
    EXPECT_EQ(Show(data.path(), {"--stage", "snowball"})["record"]["stage"], 9);
    StoreMode(data.path(), "bowling");
    EXPECT_EQ(Show(data.path())["mode"], "snowball") << "a stored name no mode has counts as none";
}

TEST(SaveCommandTest, ABadStageValueExitsWithTwoAndTheUsage) {
    test::TempDir data;
    // An unknown mode, a --stage with no value, and a known mode in the wrong letter case: names
    // are matched exactly.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"save", "show", "--stage", "bowling"},
          {"save", "export", "--stage"},
          {"save", "import", "abc==", "--stage", "Snowball"}}) {
        auto r = RunProcess(PELTO_BINARY, args);
        // Code 2 marks a command line that cannot be used, unlike the 1 given when there is
        // nothing to export.
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find("usage: pelto"), std::string::npos) << args.back();
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
} // namespace pelto
