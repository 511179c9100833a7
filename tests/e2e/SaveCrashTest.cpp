// A process killed in the middle of saving must leave a record that loads, at the stage of the last
// save that completed or later.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace pelto {
namespace {

// Starts the save loop on `folder`, lets it run for `runFor` after its first save, kills it with
// SIGKILL and returns the stage of the last "saved N" line it printed in full.
int RunAndKill(const std::string& folder, std::chrono::milliseconds runFor) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(PELTO_HELPER_SAVELOOP, PELTO_HELPER_SAVELOOP, folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    // The kill's moment counts from the first completed save, so a start slowed by a busy machine
    // cannot use up the round (waiting at most a few seconds for it).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool saving = false;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 5) > 0) {
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
            if (!saving && out.find('\n') != std::string::npos) {
                saving = true;
                deadline = std::chrono::steady_clock::now() + runFor;
            }
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // What it printed before the kill counts too: drain the pipe.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself: " << out;

    // Only whole lines count: the kill may cut the last one.
    int last = 0;
    size_t lineEnd = out.rfind('\n');
    if (lineEnd != std::string::npos) {
        size_t lineStart = out.rfind('\n', lineEnd - 1);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::sscanf(out.c_str() + lineStart, "saved %d", &last);
    }
    return last;
}

TEST(SaveCrashTest, AProcessKilledWhileSavingLeavesTheLastCompletedSaveOrANewerOne) {
    test::TempDir dir;
    Log::SetConsoleLevel(LogLevel::Error);
    std::mt19937 random(12345);
    int previous = 0;
    for (int round = 0; round < 8; ++round) {
        const auto runFor = std::chrono::milliseconds(40 + random() % 120);
        // A slow start may leave a round without a completed save: then the previous stage holds.
        const int lastSaved = std::max(RunAndKill(dir.path().string(), runFor), previous);

        EngineOptions options;
        options.dataFolder = dir.path();
        Engine engine(options);
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        const int loaded = GameDataManager::GameData().stage;
        EXPECT_GE(loaded, lastSaved) << "round " << round;
        EXPECT_LE(loaded, lastSaved + 1) << "round " << round << ": at most the save in flight";
        EXPECT_EQ(GameDataManager::LastLoad().mainState, GameDataManager::LoadState::Succeeded)
            << "round " << round << ": the main file is never left half-written";
        previous = loaded;
        GameDataManager::Reset();
        PeltoStorageManager::Reset();
    }
    EXPECT_GT(previous, 8) << "the loop saved many times in all";
}

} // namespace
} // namespace pelto
