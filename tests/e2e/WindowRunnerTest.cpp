#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

const char* const XvfbRun = "/usr/bin/xvfb-run";

// The runner's bot in a real window under a fresh X server, frames of a fixed length so it runs faster
// than the wall clock and plays the run a headless one plays.
TEST(WindowRunnerTest, TheBotPlaysARunnerStageToItsResultInAWindowAsItDoesHeadless) {
    if (!std::filesystem::exists(XvfbRun)) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    test::TempDir data;
    const test::ProcessResult r =
        RunProcess(XvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", PELTO_BINARY, "--stage", "runner", "--bot",
                             "--summary", "--size", "270x480", "--fixed-dt", "0.0166666667", "--data-dir",
                             data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("window 270x480 on "), std::string::npos) << "a real window, not headless\n"
                                                                   << r.err;
    nlohmann::json windowed = nlohmann::json::parse(LastLine(r.out));
    const std::string state = windowed["state"];
    EXPECT_TRUE(state == "Clear" || state == "Great" || state == "Perfect") << state;
    EXPECT_EQ(windowed["stageAfter"], 2);
    EXPECT_EQ(windowed["saved"], true);

    test::TempDir headlessData;
    const test::ProcessResult h =
        RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--bot", "--summary", "--size",
                                  "270x480", "--data-dir", headlessData.path().string()});
    ASSERT_EQ(h.exitCode, 0) << h.err;
    nlohmann::json headless = nlohmann::json::parse(LastLine(h.out));
    headless.erase("wallSeconds");
    windowed.erase("wallSeconds");
    EXPECT_EQ(windowed, headless);
}

} // namespace
} // namespace pelto
