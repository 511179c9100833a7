/*
 * Starts the real binary and checks what a calling script relies on: the JSON summary on the last
 * line of output, and the exit code. Code 2 goes with the usage text for bad arguments, code 1
 * with a run that could not start.
 */
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include <gtest/gtest.h>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

TEST(HeadlessRunTest, RunsTheAskedFramesAndPrintsTheSummaryLast) {
    test::TempDir data;
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--frames", "90", "--fixed-dt", "0.02", "--seed", "7",
                                       "--data-dir", data.path().string(), "--summary"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto summary = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(summary["frames"], 90);
    // 90 frames of 0.02 s make 1.8 s of simulated time; the wall time depends on the machine, so
    // just its sign is checked.
    EXPECT_DOUBLE_EQ(summary["simSeconds"].get<double>(), 1.8);
    EXPECT_GE(summary["wallSeconds"].get<double>(), 0.0);
}

TEST(HeadlessRunTest, HelpPrintsTheUsage) {
    auto r = RunProcess(PELTO_BINARY, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("usage: pelto"), std::string::npos);
}

TEST(HeadlessRunTest, ABadFlagOrValuePrintsTheUsageAndExitsWithTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--nope"}, {"--frames", "many"}, {"--fixed-dt", "-1"}}) {
        auto r = RunProcess(PELTO_BINARY, args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find("usage: pelto"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST(HeadlessRunTest, AnUnusableDataFolderIsAClearError) {
    test::TempDir data;
    // A regular file stands where a parent folder is needed, so "a-file/sub" cannot be created.
    auto file = data.path() / "a-file";
    { std::ofstream(file) << "x"; }
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--frames", "1", "--data-dir", (file / "sub").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("data folder"), std::string::npos);
}

} // namespace
} // namespace pelto
