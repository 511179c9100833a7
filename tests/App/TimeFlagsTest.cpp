/*
 * Checks the time command and the settings that decide which time servers are asked and whether
 * the network counts as reachable. ParseCommandLine is tested on the flags alone.
 * ResolveTimeServers then combines the flag's text, the environment and the build's list, and
 * ForcedInternetReachable reads its own variable. The environment is shared by the whole process,
 * so ScopedEnv wraps each change to it in a block.
 */
#include "App/CommandLine.h"
#include "App/TimeServers.h"
#include "Engine/Net/Network.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

// Sets an environment variable for one test and puts the old value back after.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which lets a test cover the unset case even
    // if the caller's shell has it set.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the setenv below may invalidate the pointer that
            // getenv returned.
            saved_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            // With nothing saved the variable did not exist before, so it is removed rather than
            // left as an empty string.
            unsetenv(name_);
        }
    }

private:
    // The pointer is kept without copying the text, so the name must outlive this object. String
    // literals do.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(TimeFlagsTest, TheTimeCommandTakesServersAndATimeOut) {
    ParseResult r = ParseCommandLine({"time", "--servers", "127.0.0.1:1234,example.org", "--timeout", "250"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.time);
    EXPECT_EQ(r.options.servers, "127.0.0.1:1234,example.org");
    EXPECT_EQ(r.options.timeoutMs, 250);

    ParseResult defaults = ParseCommandLine({"time"});
    ASSERT_EQ(defaults.error, "");
    EXPECT_TRUE(defaults.options.time);
    EXPECT_FALSE(defaults.options.servers);
    EXPECT_EQ(defaults.options.timeoutMs, 3000);

    // The --servers flag is also taken by an ordinary run, where options.time stays false.
    ParseResult run = ParseCommandLine({"--headless", "--servers", "none"});
    ASSERT_EQ(run.error, "");
    EXPECT_FALSE(run.options.time);
    EXPECT_EQ(run.options.servers, "none");
}

TEST(TimeFlagsTest, BadServerListsAndTimeOutsAreRefusedWithAReason) {
    // The numbers sit just outside their ranges: ports 0 and 65536 around 1 to 65535, and
    // time-outs of 0 and 600001.
    const std::vector<std::vector<std::string>> cases = {
        {"time", "--servers"},
        {"time", "--servers", ""},
        {"time", "--servers", "a,,b"},
        {"time", "--servers", "host:"},
        {"time", "--servers", "host:0"},
        {"time", "--servers", "host:65536"},
        {"time", "--servers", "host:12x"},
        {"time", "--servers", ":123"},
        {"time", "--timeout"},
        {"time", "--timeout", "0"},
        {"time", "--timeout", "600001"},
        {"time", "--timeout", "fast"},
        {"time", "--headless"},
        {"time", "now"},
        {"--servers", "a b"},
        {"--servers"},
    };
    for (const auto& args : cases) {
        ParseResult r = ParseCommandLine(args);
        EXPECT_NE(r.error, "") << testing::PrintToString(args);
    }
}

TEST(TimeFlagsTest, TheFlagBeatsTheEnvironmentWhichBeatsTheBuildsServersAndHeadlessAsksNone) {
    {
        ScopedEnv env("PELTO_TIME_SERVERS", nullptr);
        EXPECT_TRUE(ResolveTimeServers(std::nullopt, false).empty()) << "headless asks none";
        EXPECT_EQ(ResolveTimeServers(std::nullopt, true), Network::ParseServerList(BuildTimeServers()));
        // A server list given by flag counts even when the second argument is false, which
        // otherwise yields no servers.
        EXPECT_EQ(ResolveTimeServers(std::string("127.0.0.1:9"), false),
                  std::vector<std::string>{"127.0.0.1:9"});
        EXPECT_TRUE(ResolveTimeServers(std::string("none"), true).empty());
    }
    {
        ScopedEnv env("PELTO_TIME_SERVERS", "127.0.0.2:5,127.0.0.3");
        EXPECT_EQ(ResolveTimeServers(std::nullopt, false),
                  (std::vector<std::string>{"127.0.0.2:5", "127.0.0.3"}));
        EXPECT_EQ(ResolveTimeServers(std::string("127.0.0.1"), true), std::vector<std::string>{"127.0.0.1"});
    }
    {
        ScopedEnv env("PELTO_TIME_SERVERS", "bad:port");
        // A malformed variable throws instead of falling back to another source.
        EXPECT_THROW(ResolveTimeServers(std::nullopt, false), std::invalid_argument);
    }
    EXPECT_EQ(Network::ParseServerList(BuildTimeServers()).size(), 2u) << "two public servers by default";
}

TEST(TimeFlagsTest, TheNetworkCanBeForcedOnlineOrOffline) {
    {
        ScopedEnv env("PELTO_NETWORK", nullptr);
        EXPECT_EQ(ForcedInternetReachable(), std::nullopt);
    }
    {
        ScopedEnv env("PELTO_NETWORK", "offline");
        // The optional has to hold false here. An empty one does not compare equal to false, so
        // "offline" stays distinct from unset.
        EXPECT_EQ(ForcedInternetReachable(), false);
    }
    {
        ScopedEnv env("PELTO_NETWORK", "online");
        EXPECT_EQ(ForcedInternetReachable(), true);
    }
    {
        ScopedEnv env("PELTO_NETWORK", "maybe");
        EXPECT_THROW(ForcedInternetReachable(), std::invalid_argument);
    }
}

} // namespace
} // namespace pelto
