#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pelto {

// The whole program behind main(): parses the arguments, boots the engine, loads "Main", runs the
// frames and prints the summary. Returns the process exit code (2 for bad arguments).
int RunApplication(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace pelto
