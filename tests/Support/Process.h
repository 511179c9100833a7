#pragma once

#include <string>
#include <vector>

namespace pelto::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell), waits for it and returns what it printed. The child asks
// no time server unless PELTO_TIME_SERVERS or --servers names one.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);
// The same with `input` on the child's standard input (else it reads an empty /dev/null).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input);

// The last non-empty line of a text.
std::string LastLine(const std::string& text);

} // namespace pelto::test
