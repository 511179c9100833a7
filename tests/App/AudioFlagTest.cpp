/*
 * Runs the built game as a separate process and checks what its --audio option does: a wave file
 * is recorded, an unwritable one costs a warning, no output stays quiet and an unknown one is
 * refused. The tests judge from outside, by the exit code, the recorded file and the lines of
 * error output that CountLines finds. Runs meant to play get a data folder inside a temporary one.
 */
#include "Engine/Audio/AudioClip.h"
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace pelto {
namespace {

using test::RunProcess;

// Counts lines, not matches: a line holding the text twice adds one. Upper and lower case count as
// different.
int CountLines(const std::string& text, const std::string& containing) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        n += line.find(containing) != std::string::npos;
    }
    return n;
}

TEST(AudioFlagTest, AWaveFileRecordsTheRunInRealTime) {
    test::TempDir dir;
    const auto file = dir.path() / "run.wav";
    // Taken before the process starts, so the measured time includes starting up and shutting down
    // and can serve as an upper bound.
    const auto start = std::chrono::steady_clock::now();
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--frames", "30", "--audio", "wave:" + file.string(),
                                       "--data-dir", (dir.path() / "data").string()});
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "audio"), 0) << r.err;
    const auto recording = AudioClip::LoadWav(file);
    EXPECT_EQ(recording->channels(), 2);
    // At least the 30 frames of 1/60 s, and no longer than the process ran: on a busy machine (a
    // sanitizer build among many tests) starting up alone can take longer than the frames.
    EXPECT_GE(recording->length(), 0.5 - 0.15) << "30 frames of 1/60 s";
    // A process that took 0.3 s still has 0.5 + 0.15 = 0.65 s allowed, and one that took 4 s has
    // 4.15 s.
    EXPECT_LE(recording->length(), std::max(0.5, wallSeconds) + 0.15)
        << "the process ran " << wallSeconds << " s";
}

TEST(AudioFlagTest, AWaveFileThatCannotBeWrittenCostsOneWarningAndTheRunGoesOn) {
    test::TempDir dir;
    // Nothing creates the folder "no", so the wave file has no place to be opened in.
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--frames", "5", "--audio",
                                       "wave:" + (dir.path() / "no" / "run.wav").string(), "--data-dir",
                                       (dir.path() / "data").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Exactly one line each: a complaint repeated on every frame would be counted up to five
    // times.
    EXPECT_EQ(CountLines(r.err, "audio"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "warning"), 1) << r.err;
}

TEST(AudioFlagTest, AHeadlessRunIsSilentWithoutAnyWarning) {
    test::TempDir dir;
    // Leaving --audio out and asking for null must behave alike.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--audio", "null"}}) {
        std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", dir.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = RunProcess(PELTO_BINARY, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(CountLines(r.err, "audio"), 0) << r.err;
    }
}

TEST(AudioFlagTest, ABadOutputIsRefusedWithTheUsage) {
    // The bad value must end the run while the arguments are read, so no frame count or data
    // folder is given.
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--audio", "speakers"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--audio needs null or wave:FILE"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: pelto"), std::string::npos);
}

} // namespace
} // namespace pelto
