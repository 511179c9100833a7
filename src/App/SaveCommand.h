#pragma once

#include "App/CommandLine.h"

#include <filesystem>
#include <ostream>

namespace pelto {

// `pelto save show|export|import TEXT [--stage MODE]`: a stage mode's saved record in the data folder,
// decoded or stored; the mode is --stage, else the stored choice, else the default.
// Returns the exit code: 0, or 1 with the reason on `err`.
int RunSaveCommand(const CommandLine& cl, const std::filesystem::path& dataFolder, std::ostream& out,
                   std::ostream& err);

} // namespace pelto
