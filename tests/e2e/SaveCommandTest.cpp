#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"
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
    Log::SetConsoleLevel(LogLevel::Error);
    EngineOptions options;
    options.dataFolder = folder;
    Engine engine(options);
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameDataManager::GameData().stage = stage;
    ASSERT_TRUE(GameDataManager::SaveGameData());
    GameDataManager::Reset();
    PeltoStorageManager::Reset();
}

nlohmann::json Show(const std::filesystem::path& folder) {
    auto r = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", folder.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out);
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
        EXPECT_NE(r.exitCode, 0) << bad;
        EXPECT_NE(r.err, "") << bad;
    }
    EXPECT_EQ(Show(data.path())["record"]["stage"], 3) << "nothing was overwritten";
}

} // namespace
} // namespace pelto
