#pragma once

#include "Engine/Net/Ipv4Endpoint.h"
#include "Support/TempDir.h"

#include <string>
#include <sys/types.h>

namespace pelto::test {

// A real SNTP server for the tests: chronyd on 127.0.0.1 at a free unprivileged port, serving its
// own clock (local stratum 8), never touching the machine's clock (-x), with no command port, its
// files in a temporary folder. Started by the constructor, which waits until it answers; stopped by
// its pid in the destructor. Throws std::runtime_error with a clear message when chronyd is missing
// (scripts/setup installs it) or does not answer.
class ChronyServer {
public:
    ChronyServer();
    ~ChronyServer();
    ChronyServer(const ChronyServer&) = delete;
    ChronyServer& operator=(const ChronyServer&) = delete;

    Ipv4Endpoint endpoint() const { return {0x7F000001, port_}; }
    // "127.0.0.1:PORT", as a time server entry.
    std::string server() const;
    pid_t pid() const { return pid_; }
    // What chronyd wrote, for failure messages.
    std::string log() const;

    // Where chronyd is, or empty.
    static std::string Find();

private:
    bool Answers() const;

    TempDir folder_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

} // namespace pelto::test
