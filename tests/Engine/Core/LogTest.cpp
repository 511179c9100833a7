/*
 * Exercises log sinks that act on the log while it is calling them: a sink that writes more lines,
 * one that adds and removes sinks, and one removed by a second thread in mid-call. The sinks
 * record into locals captured by reference, so a test takes its sinks out again before those
 * locals go out of scope.
 */
#include "Engine/Core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

TEST(LogTest, ASinkThatLogsCompletesAndItsLineReachesEverySink) {
    LogCapture capture;
    std::vector<std::string> seen;
    const Log::SinkId id = Log::AddSink([&seen](const LogEntry& e) {
        seen.push_back(e.message);
        // Answers the first line alone; answering its own line too would recurse until the log
        // cuts it off. The push comes before the nested call, which puts "first" ahead of the
        // reply.
        if (e.message == "first") {
            Log::Warning("the sink says so");
        }
    });
    Log::Warning("first");
    Log::RemoveSink(id);
    EXPECT_THAT(seen, ElementsAre("first", "the sink says so"));
    EXPECT_THAT(capture.Messages(LogLevel::Warning), ElementsAre("first", "the sink says so"));
}

TEST(LogTest, ASinkThatAlwaysLogsStopsAFewLevelsDeep) {
    int calls = 0;
    const Log::SinkId id = Log::AddSink([&calls](const LogEntry&) {
        ++calls;
        Log::Debug("again");
    });
    Log::Debug("start");
    Log::RemoveSink(id);
    // One call comes from "start", so a second proves that nested lines do reach the sink.
    EXPECT_GT(calls, 1);
    EXPECT_LT(calls, 10);
}

TEST(LogTest, ASinkMayAddSinksAndRemoveItselfWhileItIsCalled) {
    std::vector<std::string> seen;
    // Captured by reference because the id exists only once AddSink has returned.
    Log::SinkId self = 0;
    Log::SinkId added = 0;
    self = Log::AddSink([&](const LogEntry& e) {
        seen.push_back("self " + e.message);
        Log::RemoveSink(self);
        added = Log::AddSink([&seen](const LogEntry& later) { seen.push_back("added " + later.message); });
    });
    Log::Debug("one");
    Log::Debug("two");
    Log::RemoveSink(added);
    Log::Debug("three");
    EXPECT_THAT(seen, ElementsAre("self one", "added two")) << "a sink added during a line hears the next";
}

TEST(LogTest, RemovingASinkWaitsForItsCallOnAnotherThread) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, go = false, finished = false;
    const Log::SinkId id = Log::AddSink([&](const LogEntry&) {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        // The wait releases m while it blocks, which lets the main thread see entered and set go.
        cv.wait(lock, [&] { return go; });
        finished = true;
    });
    std::thread writer([] { Log::Debug("slow"); });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    bool finishedWhenRemoved = false;
    // Removal needs its own thread: RemoveSink waits for the sink, the sink waits for go, and the
    // main thread sets go.
    std::thread remover([&] {
        Log::RemoveSink(id);
        std::lock_guard lock(m);
        finishedWhenRemoved = finished;
    });
    {
        std::lock_guard lock(m);
        go = true;
        cv.notify_all();
    }
    remover.join();
    writer.join();
    EXPECT_TRUE(finishedWhenRemoved) << "once RemoveSink returns, the sink is not being called";
}

} // namespace
} // namespace pelto
