#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

const char* const XvfbRun = "/usr/bin/xvfb-run";

nlohmann::json Summary(const std::string& out) {
    nlohmann::json summary = nlohmann::json::parse(LastLine(out));
    summary.erase("wallSeconds");
    return summary;
}

// A person's play in a window under a fresh X server: the helper clicks the settings gear, closes the
// settings with Escape, taps beside the buttons to start, drags right, presses where the gear was and
// drags left, all as real mouse events on the window's queue, then closes the window mid-stage. The
// recording written at that close replays headless to the same run.
TEST(WindowRecordedPlayTest, APlayByHandInAWindowReplaysHeadlessToTheSameResult) {
    if (!std::filesystem::exists(XvfbRun)) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    test::TempDir dir;
    const auto file = dir.path() / "play.jsonl";
    auto r = RunProcess(XvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", PELTO_HELPER_WINDOWPLAYER, "--stage",
                                  "snowball", "--summary", "--seed", "2", "--data-dir",
                                  (dir.path() / "data").string(), "--record", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* note : {"played: settings opened", "played: settings closed",
                             "played: title after the gear", "played: running"}) {
        EXPECT_NE(r.err.find(note), std::string::npos) << note << "\n" << r.err;
    }
    const nlohmann::json played = Summary(r.out);
    EXPECT_EQ(played["state"], "Running") << "the window was closed mid-stage";
    EXPECT_EQ(played["frames"], 421);

    std::ifstream in(file);
    ASSERT_TRUE(in) << "the recording was written when the window closed";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json header = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(header["askBeforeQuit"], true);
    for (const char* kind :
         {"\"down\":", "\"move\":", "\"up\":", "\"keyDown\":\"Escape\"", "\"keyUp\":\"Escape\""}) {
        EXPECT_NE(text.find(kind), std::string::npos) << kind;
    }
    EXPECT_NE(text.find("\"state\":\"Running\""), std::string::npos) << "digests of the run";

    auto replay = RunProcess(PELTO_BINARY, {"--replay", file.string(), "--headless", "--summary"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(Summary(replay.out), played);
}

// The other way round: the bot's headless start of a stage, watched again in a window.
TEST(WindowRecordedPlayTest, AHeadlessRecordingReplaysInAWindowToTheSameResult) {
    if (!std::filesystem::exists(XvfbRun)) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    test::TempDir dir;
    const auto file = dir.path() / "play.jsonl";
    auto r =
        RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--frames", "240", "--seed", "3",
                                  "--data-dir", (dir.path() / "data").string(), "--record", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json recorded = Summary(r.out);
    ASSERT_EQ(recorded["state"], "Running");

    auto replay = RunProcess(XvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", PELTO_BINARY, "--replay",
                                       file.string(), "--summary"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_NE(replay.err.find("window 540x960"), std::string::npos) << "it was a window\n" << replay.err;
    EXPECT_EQ(Summary(replay.out), recorded);
}

} // namespace
} // namespace pelto
