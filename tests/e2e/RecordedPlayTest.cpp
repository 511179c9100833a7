/*
 * Records bot runs to a file of JSON lines with the pelto binary and replays them in further
 * processes, comparing summaries, exit codes and the files left on disk. A recording has a header
 * line, input and digest lines tagged with a frame, and an end line with the frame count. The
 * replay must reach the same digests; the tests also shift an input, alter the header or cut the
 * file to see the replay stop or refuse. RecordBotRun supplies the recordings, and folder contents
 * are compared before and after to show what was written.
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
#include <vector>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

// Binary mode keeps the bytes as they are, so comparisons are exact. A file that cannot be opened
// gives an empty string rather than an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the whole text is written
    // before a child process opens the file.
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Puts back the newline that Lines removed from each line, the last one included.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Every file of a folder and what it holds.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    // The directory iterator throws on a missing folder; here that counts as an empty one.
    if (!std::filesystem::exists(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadText(entry.path());
        }
    }
    return files;
}

// The summary without what depends on the machine.
nlohmann::json Summary(const std::string& out) {
    nlohmann::json summary = nlohmann::json::parse(LastLine(out));
    summary.erase("wallSeconds");
    return summary;
}

// Records a headless bot run of `mode` into `file` and returns its summary.
nlohmann::json RecordBotRun(const std::string& mode, const std::filesystem::path& data,
                            const std::filesystem::path& file) {
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--seed", "5", "--stage", mode,
                                       "--data-dir", data.string(), "--record", file.string()});
    // ASSERT_EQ needs a function returning void, so a failed run is noted here and handed back as
    // null JSON, which callers must check.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? Summary(r.out) : nlohmann::json();
}

TEST(RecordedPlayTest, ABotRunOfEachModeRecordedHeadlessReplaysToTheSameSummaryAndDigests) {
    for (const std::string mode : {"snowball", "runner"}) {
        SCOPED_TRACE(mode);
        test::TempDir dir;
        const auto data = dir.path() / "data", file = dir.path() / "play.jsonl";
        // A second run, so the recording starts from a saved record rather than an empty folder.
        auto first = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--seed", "4", "--stage",
                                               mode, "--data-dir", data.string()});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        // The recorded run shares the data folder, so it must begin at the stage this one ended
        // on.
        const nlohmann::json stage = Summary(first.out)["stageAfter"];
        const nlohmann::json recorded = RecordBotRun(mode, data, file);
        ASSERT_FALSE(recorded.is_null());
        ASSERT_EQ(recorded["stageBefore"], stage) << recorded;

        const std::vector<std::string> lines = Lines(ReadText(file));
        ASSERT_GT(lines.size(), 3u);
        const nlohmann::json header = nlohmann::json::parse(lines.front());
        EXPECT_EQ(header["recording"], "pelto");
        EXPECT_EQ(header["format"], 1);
        EXPECT_EQ(header["mode"], mode);
        EXPECT_EQ(header["stage"], stage);
        EXPECT_EQ(header["seed"], 5);
        EXPECT_EQ(header["size"], nlohmann::json::array({540, 960}));
        const nlohmann::json end = nlohmann::json::parse(lines.back());
        EXPECT_EQ(end["end"], recorded["frames"]);
        int digests = 0, presses = 0;
        for (const std::string& line : lines) {
            const nlohmann::json json = nlohmann::json::parse(line);
            digests += json.contains("digest") && json.contains("f");
            presses += json.contains("down");
        }
        // Integer division drops a last stretch of fewer than 60 frames: a run of 150 frames has 2
        // digests, at 60 and 120.
        EXPECT_EQ(digests, recorded["frames"].get<int>() / 60) << "one every 60 frames";
        EXPECT_GT(presses, 0);

        // Taken after the recording run, which is given this folder too, so a later difference can
        // come only from the replay.
        const auto before = Contents(data);
        auto r = RunProcess(PELTO_BINARY, {"--replay", file.string(), "--headless", "--summary"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Summary(r.out), recorded);
        EXPECT_EQ(Contents(data), before) << "the replay played in a folder of its own";

        // Into a folder it is told, which then holds what the run left.
        const auto replayed = dir.path() / "replayed";
        r = RunProcess(PELTO_BINARY, {"--replay", file.string(), "--headless", "--summary", "--data-dir",
                                      replayed.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Summary(r.out), recorded);
        EXPECT_EQ(Contents(replayed).size(), before.size());
    }
}

// The frame of a recording's line, or -1 for a line without one (the header, files, the end).
int64_t FrameOf(const std::string& line) {
    const nlohmann::json json = nlohmann::json::parse(line);
    return json.contains("f") ? json["f"].get<int64_t>() : -1;
}

TEST(RecordedPlayTest, AnInputMovedByOneFrameIsCaughtAtTheNextDigest) {
    test::TempDir dir;
    const auto file = dir.path() / "play.jsonl", moved = dir.path() / "moved.jsonl";
    ASSERT_FALSE(RecordBotRun("snowball", dir.path() / "data", file).is_null());
    std::vector<std::string> lines = Lines(ReadText(file));

    // The first press (the tap that starts the run), one frame later, among that frame's lines.
    size_t at = 0;
    while (at < lines.size() && lines[at].find("\"down\"") == std::string::npos) {
        ++at;
    }
    ASSERT_LT(at, lines.size());
    // The ordered type keeps the keys in the order they were written when the line is dumped
    // again.
    nlohmann::ordered_json press = nlohmann::ordered_json::parse(lines[at]);
    const int64_t frame = press["f"].get<int64_t>() + 1;
    press["f"] = frame;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    // After the erase, this index is the line that followed the press. The loop passes the lines
    // of earlier frames and stops at the new frame or at a line without a frame, so frames stay in
    // rising order: a press moved from 30 to 31 lands ahead of the other lines of 31.
    size_t to = at;
    while (to < lines.size() && FrameOf(lines[to]) >= 0 && FrameOf(lines[to]) < frame) {
        ++to;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(to), press.dump());
    WriteText(moved, JoinLines(lines));

    auto r = RunProcess(PELTO_BINARY, {"--replay", moved.string(), "--headless", "--summary"});
    EXPECT_EQ(r.exitCode, 1);
    // Rounds up to a multiple of 60, the first digest that can see the moved input: 31 gives 60,
    // 60 stays 60 and 61 gives 120.
    const int64_t digest = (frame + 59) / 60 * 60;
    EXPECT_NE(r.err.find("the replay went another way than the recording at frame " + std::to_string(digest) +
                         ": "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(nlohmann::json::parse(LastLine(r.out))["frames"], digest) << "it stops there";
}

// One bad recording: a label for the trace, the file's text, and a piece of the error message it
// must produce.
struct BadRecording {
    const char* what;
    std::string text;
    const char* says;
};

TEST(RecordedPlayTest, EachBadRecordingGivesOneClearErrorAndExitOne) {
    test::TempDir dir;
    const auto file = dir.path() / "play.jsonl";
    ASSERT_FALSE(RecordBotRun("snowball", dir.path() / "data", file).is_null());
    const std::string good = ReadText(file);
    std::string newer = good, curling = good;
    // The counts 10 and 17 are the lengths of the searched texts, and must change with them. The
    // search expects JSON without spaces; if it found nothing, replace would throw.
    newer.replace(newer.find("\"format\":1"), 10, "\"format\":7");
    curling.replace(curling.find("\"mode\":\"snowball\""), 17, "\"mode\":\"curling\"");
    const std::vector<BadRecording> cases = {
        {"a summary, not a recording", "{\"mode\":\"snowball\",\"state\":\"Result\"}\n",
         "not a recording of a play"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"a newer format", newer, "made by a newer pelto (recording format 7"},
        {"a mode this build does not have", curling, "the recording is of the 'curling' stage mode"},
    };
    // Where a player's data would go: a replay must leave it alone.
    const auto home = dir.path() / "home";
    std::filesystem::create_directories(home);
    for (const BadRecording& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bad = dir.path() / "bad.jsonl";
        WriteText(bad, c.text);
        // RunProcess takes no environment, so env sets both variables for the child, pointing the
        // default data folder into the temporary one.
        auto r =
            RunProcess("/usr/bin/env", {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                                        PELTO_BINARY, "--replay", bad.string(), "--headless", "--summary"});
        EXPECT_EQ(r.exitCode, 1);
        // A reverse search from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(r.err.rfind("pelto: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "no summary of a run that did not start";
    }
    auto r = RunProcess(PELTO_BINARY, {"--replay", (dir.path() / "none.jsonl").string(), "--headless"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("none.jsonl: no such file"), std::string::npos) << r.err;
    // A good one replayed where a player's data would go.
    r = RunProcess("/usr/bin/env", {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                                    PELTO_BINARY, "--replay", file.string(), "--headless"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The two places a default data folder could be: under XDG_DATA_HOME, or under HOME if that
    // variable were ignored.
    for (const auto& folder : {home / "data" / "pelto", home / ".local" / "share" / "pelto"}) {
        EXPECT_FALSE(std::filesystem::exists(folder)) << "a replay never writes the player's data folder";
    }
    // Into a folder that holds data already: refused, and the folder keeps what it had.
    const auto used = dir.path() / "data";
    // Filled by the recording run at the top of this test, so it is not empty.
    const auto before = Contents(used);
    r = RunProcess(PELTO_BINARY, {"--replay", file.string(), "--headless", "--data-dir", used.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("must be empty"), std::string::npos) << r.err;
    EXPECT_EQ(Contents(used), before);
}

TEST(RecordedPlayTest, FlagsThatTheRecordingDecidesDoNotGoWithReplay) {
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{"--seed", "3"},
                                               {"--stage", "runner"},
                                               {"--tune", "playerMaxHP=5"},
                                               {"--bot"},
                                               {"--frames", "10"},
                                               {"--record", "x.jsonl"}}) {
        SCOPED_TRACE(extra.front());
        // No such file is made here: the clash of flags has to be reported as a usage error before
        // the missing recording is.
        std::vector<std::string> args = {"--replay", "play.jsonl"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = RunProcess(PELTO_BINARY, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(extra.front() + " does not go with --replay"), std::string::npos) << r.err;
    }
    // The folder "no" does not exist, so the recording cannot be opened; that is a failed run with
    // code 1, not a usage error.
    test::TempDir dir;
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--frames", "5", "--data-dir", dir.path().string(),
                                       "--record", (dir.path() / "no" / "play.jsonl").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot record to"), std::string::npos) << r.err;
}

} // namespace
} // namespace pelto
