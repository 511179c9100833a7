#pragma once

#include <cstdint>
#include <string>

namespace pelto {

// An IPv4 address and port, both in host order.
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;

    // Dotted form with the port, "127.0.0.1:123".
    std::string ToString() const;
    bool IsLoopback() const { return (address >> 24) == 127; }
};

} // namespace pelto
