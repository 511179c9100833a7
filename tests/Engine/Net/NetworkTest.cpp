/*
 * Covers the network settings: parsing of server lists, the time servers an engine asks and the
 * reachability answer. The parsing test needs no engine; the others run on the fixture's, since
 * the static calls act on the current engine.
 */
#include "Engine/Net/Network.h"

#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using NetworkTest = test::EngineFixture;

TEST(NetworkServerListTest, ListsAreHostsOrHostsWithPortsSeparatedByCommas) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Network::ParseServerList("a.example"), List{"a.example"});
    EXPECT_EQ(Network::ParseServerList("127.0.0.1:1230,b"), (List{"127.0.0.1:1230", "b"}));
    EXPECT_EQ(Network::ParseServerList("none"), List{});
    // Ports run from 1 to 65535, so 0 and 65536 fall just outside, and "1x" shows that trailing
    // characters are not ignored.
    for (const char* bad :
         {"", ",", "a,", ",a", "a:", "a:0", "a:65536", "a:-1", "a:1x", ":1", "a b", "a:1:2:"}) {
        EXPECT_THROW(Network::ParseServerList(bad), std::invalid_argument) << "'" << bad << "'";
    }
    // The second argument is only the fallback for a host without a port.
    EXPECT_EQ(Network::SplitHostPort("host", 123), (std::pair<std::string, uint16_t>{"host", 123}));
    EXPECT_EQ(Network::SplitHostPort("host:65535", 123), (std::pair<std::string, uint16_t>{"host", 65535}));
}

TEST_F(NetworkTest, AnEngineAsksNoTimeServerUntilToldAndEachEngineKeepsItsOwn) {
    EXPECT_TRUE(Network::TimeServers().empty()) << "nothing leaves the machine by default";
    Network::SetTimeServers({"127.0.0.1:9"});
    EXPECT_EQ(Network::TimeServers(), std::vector<std::string>{"127.0.0.1:9"});
    EXPECT_THROW(Network::SetTimeServers({"bad:port"}), std::invalid_argument);
    EXPECT_EQ(Network::TimeServers(), std::vector<std::string>{"127.0.0.1:9"})
        << "a bad list changes nothing";
    {
        // A new engine becomes the current one, so its own empty list answers.
        Engine other;
        EXPECT_TRUE(Network::TimeServers().empty());
    }
    // The inner engine is gone, so the fixture's has to be made current again before it can be
    // asked.
    engine->MakeCurrent();
    EXPECT_EQ(Network::TimeServers().size(), 1u);
}

TEST_F(NetworkTest, TheReachableAnswerIsTheDevicesUnlessForced) {
    EXPECT_EQ(Network::IsInternetReachable(), Network::HasNetworkInterfaceUp());
    Network::SetInternetReachable(false);
    EXPECT_FALSE(Network::IsInternetReachable());
    Network::SetInternetReachable(true);
    EXPECT_TRUE(Network::IsInternetReachable());
    // An empty optional lifts the override, unlike false, which forces an answer.
    Network::SetInternetReachable(std::nullopt);
    EXPECT_EQ(Network::IsInternetReachable(), Network::HasNetworkInterfaceUp());
}

} // namespace
} // namespace pelto
