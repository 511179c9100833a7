#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelto {

// The time servers of a run: `flag` (--servers), else $PELTO_TIME_SERVERS, else the build's own
// (PELTO_TIME_SERVERS) when `buildDefault`, else none. Throws std::invalid_argument for a bad list,
// naming where it came from.
std::vector<std::string> ResolveTimeServers(const std::optional<std::string>& flag, bool buildDefault);

// Whether the internet counts as reachable: $PELTO_NETWORK "online" or "offline" forces the answer,
// unset leaves it to the device. Throws std::invalid_argument for another value.
std::optional<bool> ForcedInternetReachable();

// The build's servers, as configured.
const char* BuildTimeServers();

} // namespace pelto
