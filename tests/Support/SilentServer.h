#pragma once

#include "Engine/Net/UdpSocket.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelto::test {

// A time server that never answers: a UDP socket on 127.0.0.1 that keeps what it is sent. With a
// reply length it answers each datagram with that many of its own bytes instead, a server that
// sends back nothing of its own.
class SilentServer {
public:
    explicit SilentServer(size_t echoBytes = 0);
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string server() const;
    // Every datagram received so far.
    std::vector<std::vector<uint8_t>> Received() const;

private:
    UdpSocket socket_;
    uint16_t port_ = 0;
    mutable std::mutex lock_;
    std::vector<std::vector<uint8_t>> received_;
    std::thread listener_;
};

} // namespace pelto::test
