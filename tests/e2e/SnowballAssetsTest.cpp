/*
 * Runs the pelto binary with altered or empty asset folders and checks that asset errors are
 * reported exactly, stop the run and leave saved data as it was. WriteAsset copies the built-in
 * snowball.json with one change, so that change alone explains a different outcome. The folder is
 * handed over either with --assets or through the PELTO_ASSETS environment variable.
 */
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace pelto {
namespace {

using test::RunProcess;
using Json = nlohmann::ordered_json;

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the built-in snowball asset in `folder`, changed by `change`.
template <class F>
void WriteAsset(const std::filesystem::path& folder, F&& change) {
    // The ordered JSON type keeps the keys in the source file's order, so the copy differs only
    // where `change` acts.
    Json asset = Json::parse(ReadText(std::filesystem::path(PELTO_ASSETS_DIR) / "snowball.json"));
    change(asset);
    // The temporary stream closes at the end of this statement, so the child process finds a
    // complete file.
    std::ofstream(folder / "snowball.json", std::ios::binary) << asset.dump(2);
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    // Folders are left out, so an empty folder that appears or vanishes goes unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] = ReadText(entry.path());
        }
    }
    return files;
}

TEST(SnowballAssetsTest, ABrokenAssetFolderStopsTheRunWithOneErrorAndLeavesTheSavedDataAlone) {
    test::TempDir data, assets;
    WriteAsset(assets.path(), [](Json& a) { a["course"].erase("roadWidth"); });
    // A record and settings from an earlier run.
    auto first = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--data-dir", data.path().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto before = Snapshot(data.path());
    // Two empty snapshots would compare equal and prove nothing, so there must be saved files
    // first.
    ASSERT_FALSE(before.empty());

    auto r = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--frames", "30", "--data-dir",
                                       data.path().string(), "--assets", assets.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "") << "no summary: the stage never started";
    // The whole of standard error is compared, so a second message or a stray log line fails the
    // test too.
    EXPECT_EQ(r.err,
              "pelto: " + (assets.path() / "snowball.json").string() + ": course.roadWidth: is missing\n");
    EXPECT_EQ(Snapshot(data.path()), before);
}

TEST(SnowballAssetsTest, AFolderWithNoAssetIsNamedAndTheCourseCommandReadsPeltoAssets) {
    test::TempDir empty;
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--frames", "1", "--assets", empty.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "pelto: " + (empty.path() / "snowball.json").string() + ": is missing\n");

    // The child inherits this variable. It is removed right after the call so that later runs in
    // this process do not pick up the empty folder.
    setenv("PELTO_ASSETS", empty.path().c_str(), 1);
    auto course = RunProcess(PELTO_BINARY, {"course", "1"});
    unsetenv("PELTO_ASSETS");
    EXPECT_EQ(course.exitCode, 1);
    EXPECT_EQ(course.out, "");
    EXPECT_NE(course.err.find((empty.path() / "snowball.json").string() + ": is missing"), std::string::npos)
        << course.err;
}

TEST(SnowballAssetsTest, TheTuningRangesAreTheAssetsOwn) {
    test::TempDir data, assets;
    // The value 2 lies outside the built-in range of 0 to 1 but inside 0 to 5, so the same
    // argument is refused first and accepted later.
    WriteAsset(assets.path(), [](Json& a) { a["tuning"]["growSpeed"]["max"] = 5; });
    const std::vector<std::string> tune{"--tune", "growSpeed=2", "--headless",        "--frames",
                                        "5",      "--data-dir",  data.path().string()};
    auto builtIn = RunProcess(PELTO_BINARY, tune);
    EXPECT_EQ(builtIn.exitCode, 2);
    EXPECT_NE(builtIn.err.find("growSpeed must be from 0 to 1"), std::string::npos) << builtIn.err;
    // The folder is the only thing added to the refused command, so acceptance must come from its
    // wider range.
    std::vector<std::string> widened = tune;
    widened.insert(widened.end(), {"--assets", assets.path().string()});
    auto wide = RunProcess(PELTO_BINARY, widened);
    EXPECT_EQ(wide.exitCode, 0) << wide.err;
}

} // namespace
} // namespace pelto
