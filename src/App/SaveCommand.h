#pragma once

#include "App/CommandLine.h"

#include <filesystem>
#include <ostream>

namespace pelto {

// `pelto save show|export|import TEXT`: the saved game record in the data folder, decoded or stored.
// Returns the exit code: 0, or 1 with the reason on `err`.
int RunSaveCommand(const CommandLine& cl, const std::filesystem::path& dataFolder, std::ostream& out,
                   std::ostream& err);

} // namespace pelto
