/*
 * Checks what the pelto binary does when saving fails, when stored files are damaged and when a
 * stage lies at or beyond its limits. Each test prepares a temporary data folder, runs the binary
 * on it and compares exit codes, messages, the JSON summary and often a snapshot of the whole
 * folder. Taking the snapshot before and after a command shows whether it wrote anything at all,
 * including temporary files or copies kept aside. Record texts for imports are made in the test
 * process, so they can hold stages the command has to refuse.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameData.h"
#include "Game/Data/GameDataManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

namespace pelto {
namespace {

namespace fs = std::filesystem;
using test::LastLine;
using test::RunProcess;

// Every entry under the folder, with a file's content, a link's target or "(folder)".
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // A map sorts by path, so two snapshots compare equal whatever order the directory is walked
    // in.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string what = "(folder)";
        // The link test has to come first: is_regular_file follows links, so a link to a file
        // would otherwise be recorded as that file's content.
        if (entry.is_symlink()) {
            what = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            what = text.str();
        }
        // Keys are relative to the folder, such as "prefs.json", which lets the tests look up or
        // erase single entries.
        entries[entry.path().lexically_relative(folder).string()] = what;
    }
    return entries;
}

// The stored text of a record at `stage`, as `save export` prints it.
std::string StoredText(int stage) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine(EngineOptions{});
    // The record is turned into text without being saved, so a stage that import refuses, such as
    // 0 or -4, can still be produced.
    GameData record = GameDataManager::CreateData();
    record.stage = stage;
    return GameDataManager::GameDataToString(record);
}

// The pid of a process that has ended: its temporary files are a dead writer's.
pid_t DeadPid() {
    // The child ends at once through _exit, which skips the exit handlers and stream buffers
    // copied from the parent. Waiting for it matters: until it is reaped it stays a zombie, and
    // its pid still counts as an existing process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(SaveFailureTest, ARunWhoseSaveFailsSaysSoInItsSummaryAndExitsWithOneInBothModes) {
    for (const char* mode : {"snowball", "runner"}) {
        SCOPED_TRACE(mode);
        test::TempDir data;
        // Each file a save writes is a folder: nothing can be stored, and nothing is pretended.
        fs::create_directory(data.path() / "Main_Data.pelto");
        fs::create_directory(data.path() / "prefs.json");
        const auto r = RunProcess(PELTO_BINARY, {"--stage", mode, "--headless", "--bot", "--summary",
                                                 "--data-dir", data.path().string()});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
        EXPECT_EQ(s["saved"], false);
        // With a folder in the save file's place there is no record to read, so the run begins at
        // stage 1.
        EXPECT_EQ(s["stageBefore"], 1);
        EXPECT_NE(r.err.find("pelto: the progress could not be saved: a folder is where a save file goes"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("cannot read " + (data.path() / "prefs.json").string() + ": Is a directory"),
                  std::string::npos)
            << "the failed write says it could not write";
        EXPECT_TRUE(fs::is_directory(data.path() / "Main_Data.pelto"))
            << "a folder is not the player's to move";

        // The same stage saves where it can: true, exit 0.
        test::TempDir good;
        // The same arguments with a usable folder, which ties the failure above to the blocked
        // files and not to the mode or the options.
        const auto ok = RunProcess(PELTO_BINARY, {"--stage", mode, "--headless", "--bot", "--summary",
                                                  "--data-dir", good.path().string()});
        EXPECT_EQ(ok.exitCode, 0) << ok.err;
        EXPECT_EQ(nlohmann::json::parse(LastLine(ok.out))["saved"], true);
    }
}

TEST(SaveFailureTest, CommandsThatOnlyReadChangeNothingInTheDataFolder) {
    test::TempDir data;
    // The file and the JSON nested in its data string are both well formed. Only the innermost
    // text fails to become a record, which gives DeserializeFailed and not a missing file.
    const std::string damaged = R"({"target":[{"tag":"GameData","data":"{\"target\":[\"AAAA\"]}"}]})";
    std::ofstream(data.path() / "Main_Data.pelto") << damaged;
    std::ofstream(data.path() / "prefs.json") << "{not json";
    // The name carries its writer's pid: for pid 4242 it is "Main_Data.pelto.4242-0.tmp". A dead
    // pid makes it a leftover that a start may remove.
    const std::string leftover = "Main_Data.pelto." + std::to_string(DeadPid()) + "-0.tmp";
    std::ofstream(data.path() / leftover) << "half";
    // The streams above are temporaries, closed at the end of their statements, so the snapshot
    // sees their full content.
    const auto before = Snapshot(data.path());
    for (int call = 0; call < 5; ++call) {
        const auto show = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", data.path().string()});
        // Showing a damaged record is still a success, because its state is the answer; exporting
        // it is an error.
        EXPECT_EQ(show.exitCode, 0) << show.err;
        EXPECT_EQ(nlohmann::json::parse(show.out)["main"]["state"], "DeserializeFailed");
        const auto exported =
            RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", data.path().string()});
        EXPECT_EQ(exported.exitCode, 1) << "nothing readable to export";
    }
    EXPECT_EQ(Snapshot(data.path()), before) << "five shows and exports wrote nothing";

    // A start that never reaches a result saves nothing, so it keeps nothing aside either; it does clear
    // what a dead writer left.
    const auto title =
        RunProcess(PELTO_BINARY, {"--headless", "--frames", "5", "--data-dir", data.path().string()});
    EXPECT_EQ(title.exitCode, 0) << title.err;
    auto after = before;
    // The leftover's removal is the single difference allowed; both damaged files must still be in
    // place, byte for byte.
    after.erase(leftover);
    EXPECT_EQ(Snapshot(data.path()), after);

    // The first save keeps the damaged copies aside, once each, then replaces them.
    for (int run = 0; run < 2; ++run) {
        // The second run is there to catch a second copy: by then the damaged files have been
        // replaced and there is nothing more to keep.
        const auto played = RunProcess(
            PELTO_BINARY, {"--headless", "--bot", "--summary", "--data-dir", data.path().string()});
        EXPECT_EQ(played.exitCode, 0) << played.err;
    }
    // Indexing the map gives an empty string for a missing entry, so an absent copy fails the
    // comparison instead of throwing.
    EXPECT_EQ(Snapshot(data.path())["prefs.json.bad"], "{not json") << "the damaged preferences, kept aside";
    EXPECT_FALSE(fs::exists(data.path() / "prefs.json.bad.1")) << "once";
    int kept = 0;
    // If the folder was never made, the iterator throws and the test fails here.
    for (const auto& entry : fs::directory_iterator(data.path() / "unreadable")) {
        ++kept;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "AAAA") << entry.path() << ": the damaged record's text";
    }
    EXPECT_EQ(kept, 1) << "the damaged record is kept once";

    const fs::path missing = data.path() / "missing";
    const auto exported = RunProcess(PELTO_BINARY, {"save", "export", "--data-dir", missing.string()});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_FALSE(fs::exists(missing)) << "export does not make the folder";
    const auto shown = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", missing.string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_FALSE(fs::exists(missing)) << "show does not make the folder";
}

TEST(SaveFailureTest, ImportReadsAnyLengthFromStandardInputAndRefusesStagesOutsideTheStages) {
    test::TempDir data;
    // The dash makes import read standard input. The added "\r\n" shows that a line ending left by
    // a pipe or an editor is not taken as part of the text.
    const auto imported = RunProcess(
        PELTO_BINARY, {"save", "import", "-", "--data-dir", data.path().string()}, StoredText(9) + "\r\n");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "imported: stage 9\n");
    const auto show = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", data.path().string()});
    EXPECT_EQ(nlohmann::json::parse(show.out)["record"]["stage"], 9);

    // Zero is just below the first stage, -4 is negative, and the largest int lies beyond the last
    // stage.
    for (int stage : {0, -4, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(stage);
        // Taken again for each stage, while the folder holds the stage 9 imported above.
        const auto before = Snapshot(data.path());
        const auto r = RunProcess(PELTO_BINARY,
                                  {"save", "import", StoredText(stage), "--data-dir", data.path().string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("stage " + std::to_string(stage) + ", but stages run from 1 to"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Snapshot(data.path()), before) << "nothing was changed";
    }
    // A lone line break leaves no text once it is stripped, and the error says so instead of
    // calling the record unreadable.
    const auto empty =
        RunProcess(PELTO_BINARY, {"save", "import", "-", "--data-dir", data.path().string()}, "\n");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("standard input held no text"), std::string::npos) << empty.err;
}

TEST(SaveFailureTest, ClearingTheLastStageStaysThereInBothModes) {
    for (const char* mode : {"snowball", "runner"}) {
        SCOPED_TRACE(mode);
        test::TempDir data;
        // The last stage itself is accepted, so the upper limit of import is inclusive.
        const auto imported = RunProcess(PELTO_BINARY, {"save", "import", StoredText(GameData::MaxStage),
                                                        "--stage", mode, "--data-dir", data.path().string()});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        const auto r = RunProcess(PELTO_BINARY, {"--stage", mode, "--headless", "--bot", "--summary",
                                                 "--data-dir", data.path().string()});
        const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
        EXPECT_EQ(s["stageBefore"], GameData::MaxStage);
        EXPECT_EQ(s["saved"], true) << "the stage was cleared and saved";
        // A cleared stage normally moves the record on by one, as from 1 to 2. Here it stays put,
        // and "saved" being true proves that the stage was won and not merely left alone.
        EXPECT_EQ(s["stageAfter"], GameData::MaxStage);
    }
}

TEST(SaveFailureTest, AHeadlessRunWithNothingToEndItKeepsToRealTimeAndSaysWhy) {
    test::TempDir data;
    // timeout ends it with SIGTERM after two seconds; the run stops as if interrupted and sums up.
    const auto r = RunProcess("/usr/bin/timeout", {"2", PELTO_BINARY, "--headless", "--summary", "--data-dir",
                                                   data.path().string()});
    // The exit code is not checked: timeout returns a code of its own when the limit is reached,
    // so it says nothing about the run.
    const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["state"], "Title");
    // Two seconds at 60 frames a second make about 120; the bound of 150 allows half a second
    // more. A run that did not wait for real time would go far past it.
    EXPECT_LE(s["frames"].get<int>(), 2.5 * 60) << "not more frames than real time allows";
    EXPECT_GE(s["frames"].get<int>(), 30) << "but it does run";
    const std::string said = "nothing happens without input";
    const size_t at = r.err.find(said);
    EXPECT_NE(at, std::string::npos) << r.err;
    // The search resumes one character after the first match, so a repeat of the message would be
    // found.
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << "said once";
    EXPECT_NE(r.err.find("--bot"), std::string::npos);
}

} // namespace
} // namespace pelto
