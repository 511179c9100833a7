#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

class Engine;

// The current engine's view of the network: whether the internet can be reached, and the time
// servers it asks. An engine starts with no time servers, so nothing leaves the machine unless the
// program sets them (the game sets its build's servers for a player's window).
class Network {
public:
    // False when the device has no network interface up but loopback, or when it was forced false.
    static bool IsInternetReachable();
    // Forces the answer for the current engine; nullopt asks the device again.
    static void SetInternetReachable(std::optional<bool> reachable);

    // "host" or "host:port" entries, in the order they are asked.
    static const std::vector<std::string>& TimeServers();
    static void SetTimeServers(std::vector<std::string> servers);

    // Splits a comma-separated list into entries, each "host" or "host:port" with a port from 1 to
    // 65535; "none" is the empty list. Throws std::invalid_argument saying what is wrong.
    static std::vector<std::string> ParseServerList(const std::string& text);
    // The host and port of one entry; `defaultPort` when it names none. Throws std::invalid_argument.
    static std::pair<std::string, uint16_t> SplitHostPort(const std::string& entry, uint16_t defaultPort);

    // The device's own answer, whatever was forced: some interface other than loopback is up.
    static bool HasNetworkInterfaceUp();

private:
    struct Settings;
};

} // namespace pelto
