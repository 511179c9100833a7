#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace pelto {

// `pelto time`: one check of this machine's clock against network time, headless, with nothing
// saved. Asks `servers` (see ResolveTimeServers), the first round waiting `timeoutMs` per server, and
// prints one JSON line: "result" (the result's name) and, when a server answered, "offsetSeconds"
// (network minus device time). Returns 0 on Success, else 1; 2 for a bad or empty server list.
int RunTimeCommand(const std::optional<std::string>& servers, int timeoutMs, std::ostream& out,
                   std::ostream& err);

} // namespace pelto
