/*
 * Keeps a forced reachability answer and a time server list for each engine, and parses the text
 * form of such lists. SplitHostPort is the one place that decides whether an entry is well formed;
 * the setter and the list parser both run entries through it.
 */
#include "Engine/Net/Network.h"

#include "Engine/Core/Engine.h"

#include <charconv>
#include <stdexcept>

namespace pelto {

// One engine's answers.
struct Network::Settings {
    // Empty means nothing is forced and the device is asked on each call.
    std::optional<bool> reachable;
    std::vector<std::string> timeServers;
};

bool Network::IsInternetReachable() {
    const Settings& settings = Engine::Current().Subsystem<Settings>();
    if (settings.reachable) {
        return *settings.reachable;
    }
    return HasNetworkInterfaceUp();
}

void Network::SetInternetReachable(std::optional<bool> reachable) {
    Engine::Current().Subsystem<Settings>().reachable = reachable;
}

const std::vector<std::string>& Network::TimeServers() {
    return Engine::Current().Subsystem<Settings>().timeServers;
}

void Network::SetTimeServers(std::vector<std::string> servers) {
    for (const std::string& server : servers) {
        // The port 1 is only a filler, as the result is dropped. Checking the whole list before
        // storing means a bad entry leaves the old servers in place.
        SplitHostPort(server, 1); // throws for a bad entry
    }
    Engine::Current().Subsystem<Settings>().timeServers = std::move(servers);
}

std::pair<std::string, uint16_t> Network::SplitHostPort(const std::string& entry, uint16_t defaultPort) {
    // Splitting at the last colon leaves any earlier one in the host, where the check below
    // rejects it: "a:b:80" gives host "a:b" and throws. IPv6 literals are refused the same way.
    const size_t colon = entry.rfind(':');
    std::string host = colon == std::string::npos ? entry : entry.substr(0, colon);
    if (host.empty()) {
        throw std::invalid_argument("'" + entry + "' names no host");
    }
    if (host.find_first_of(":, \t") != std::string::npos) {
        throw std::invalid_argument("'" + entry + "' is not host or host:port");
    }
    if (colon == std::string::npos) {
        return {host, defaultPort};
    }
    const std::string portText = entry.substr(colon + 1);
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check refuses trailing characters: "80x" parses as 80 but stops before the "x".
    if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535) {
        throw std::invalid_argument("'" + entry + "' needs a port from 1 to 65535 after the colon");
    }
    return {host, static_cast<uint16_t>(port)};
}

std::vector<std::string> Network::ParseServerList(const std::string& text) {
    std::vector<std::string> servers;
    if (text == "none") {
        return servers;
    }
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string entry =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Empty entries throw here, so "a,,b", a trailing comma and an empty text are all errors
        // rather than skipped.
        SplitHostPort(entry, 1);
        servers.push_back(entry);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return servers;
}

} // namespace pelto
