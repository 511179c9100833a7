/*
 * Checks the registry of named hooks that run while an engine is being constructed. Hooks are
 * registered first, then an engine is made, and the test looks at what they left in local
 * variables, on the engine or in the log.
 */
#include "Engine/Core/EngineStartup.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

// Each test registers its own names and removes them again: the registry lives for the process.
class EngineStartupTest : public ::testing::Test {
protected:
    // The hooks hold references to a test's local variables, so one left registered would write to
    // dead variables when a later test makes an engine. Names that were not registered do no harm
    // here.
    void TearDown() override {
        for (const char* name : {"first", "second", "failing"}) {
            EngineStartup::Unregister(name);
        }
    }
    LogCapture log;
};

TEST_F(EngineStartupTest, HooksRunOnceForEachEngineInTheOrderRegisteredAndCanUseItsFacades) {
    std::vector<std::string> calls;
    ASSERT_TRUE(EngineStartup::Register("first", [&calls](Engine& e) {
        // The comparison is written as 0 or 1, so "first 1" says the engine was already current
        // when its hook ran.
        calls.push_back("first " + std::to_string(Engine::TryCurrent() == &e));
        e.screen().targetFrameRate = 30;
    }));
    ASSERT_TRUE(EngineStartup::Register("second", [&calls](Engine&) { calls.push_back("second"); }));
    EXPECT_FALSE(EngineStartup::Register("first", [&calls](Engine&) { calls.push_back("again"); }))
        << "a name registers once";
    {
        Engine engine;
        EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second"}));
        EXPECT_EQ(engine.screen().targetFrameRate, 30);
        engine.RunFrames(3);
        EXPECT_EQ(calls.size(), 2u) << "not per frame";
    }
    Engine another;
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(EngineStartupTest, AFailingHookIsLoggedAndTheOthersStillRun) {
    bool ran = false;
    // Registered ahead of "second", so that hook runs only if the exception does not end the
    // round.
    EngineStartup::Register("failing", [](Engine&) { throw std::runtime_error("no settings"); });
    EngineStartup::Register("second", [&ran](Engine&) { ran = true; });
    Engine engine;
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Contains("start-up hook \"failing\" failed: no settings"));
}

TEST_F(EngineStartupTest, AnEmptyHookIsRefusedAndUnknownNamesUnregisterNothing) {
    EXPECT_THROW(EngineStartup::Register("first", nullptr), std::invalid_argument);
    EXPECT_FALSE(EngineStartup::Unregister("first"));
}

} // namespace
} // namespace pelto
