#pragma once

#include "Engine/Net/UdpSocket.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelto::test {

// A time server that never answers: a UDP socket on 127.0.0.1 that keeps what it is sent.
class SilentServer {
public:
    SilentServer();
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
