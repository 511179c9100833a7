/*
 * Checks that WorkerThreads joins an adopted thread once its finished flag is set, and joins the
 * remaining ones on destruction.
 */
#include "Engine/Core/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace pelto {
namespace {

TEST(WorkerThreadsTest, AnAdoptedThreadIsJoinedOnceItHasFinishedAndTheRestWhenTheOwnerGoes) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> release{false};
    std::atomic<bool> ran{false};
    {
        WorkerThreads workers;
        workers.Adopt(std::thread([&, finished] {
                          while (!release) {
                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          }
                          finished->store(true);
                      }),
                      finished);
        // The result is the number of threads left, not the number joined.
        EXPECT_EQ(workers.JoinFinished(), 1) << "still running";
        release = true;
        while (!finished->load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(workers.JoinFinished(), 0);
        // This flag stays false, so JoinFinished would not collect the thread. Only the owner's
        // destructor can join it, which guarantees that ran is set by the final check.
        auto never = std::make_shared<std::atomic<bool>>(false);
        workers.Adopt(std::thread([&] { ran = true; }), never);
        EXPECT_EQ(workers.count(), 1);
    }
    EXPECT_TRUE(ran) << "joined as its owner went";
}

} // namespace
} // namespace pelto
