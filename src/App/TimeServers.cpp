/*
 * Picks the time servers and the forced network state of a run from the flag, the environment and
 * the build's list, where the first source given decides and a bad one throws instead of falling
 * through to the next.
 */
#include "App/TimeServers.h"

#include "Engine/Net/Network.h"

#include <cstdlib>
#include <stdexcept>

namespace pelto {

const char* BuildTimeServers() {
    return PELTO_TIME_SERVERS;
}

std::vector<std::string> ResolveTimeServers(const std::optional<std::string>& flag, bool buildDefault) {
    if (flag) {
        return Network::ParseServerList(*flag);
    }
    // A variable set to empty text counts as unset, while an empty flag is still parsed, since the
    // flag is tested only for being present.
    if (const char* env = std::getenv("PELTO_TIME_SERVERS"); env && *env) {
        try {
            return Network::ParseServerList(env);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(std::string("PELTO_TIME_SERVERS: ") + e.what());
        }
    }
    if (!buildDefault) {
        return {};
    }
    return Network::ParseServerList(BuildTimeServers());
}

std::optional<bool> ForcedInternetReachable() {
    const char* env = std::getenv("PELTO_NETWORK");
    if (!env || !*env) {
        return std::nullopt;
    }
    // The match is exact: "Online" or a trailing blank ends in the throw below.
    const std::string value = env;
    if (value == "online") {
        return true;
    }
    if (value == "offline") {
        return false;
    }
    throw std::invalid_argument("PELTO_NETWORK must be online or offline, not '" + value + "'");
}

} // namespace pelto
