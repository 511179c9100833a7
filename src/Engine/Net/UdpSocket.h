#pragma once

#include "Engine/Net/Ipv4Endpoint.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace pelto {

// An IPv4 UDP socket for one request and its answer. Every call may block except Close; each throws
// SocketException when it fails, and every call after Close throws it too. Close may come from
// another thread while Receive waits: it ends that wait at once, so a worker blocked on an answer
// can always be stopped and joined.
class UdpSocket {
public:
    // The first IPv4 address name resolution gives for `host` (a name or a dotted address). Blocks
    // while the resolver works.
    static Ipv4Endpoint Resolve(const std::string& host, uint16_t port);

    UdpSocket();
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Sends go to `to` and only its answers are received.
    void Connect(const Ipv4Endpoint& to);
    // Receives what is sent to `at` (port 0: a free port the system picks).
    void Bind(const Ipv4Endpoint& at);
    // The address and port the socket is bound to.
    Ipv4Endpoint LocalEndpoint() const;
    void Send(std::span<const uint8_t> bytes);
    // Waits for one datagram and copies as much of it as fits; returns the number of bytes copied.
    size_t Receive(std::span<uint8_t> buffer);
    // The same for a socket that is only bound: from whom the datagram came, and a reply to them.
    size_t ReceiveFrom(std::span<uint8_t> buffer, Ipv4Endpoint& from);
    void SendTo(std::span<const uint8_t> bytes, const Ipv4Endpoint& to);
    // Harmless when already closed.
    void Close();
    bool closed() const;

    // Datagrams sent by every socket of the process, for tests that must see that nothing left.
    static uint64_t SentCount();

private:
    int fd_ = -1;
    bool closed_ = false;
    mutable std::mutex lock_;
};

} // namespace pelto
