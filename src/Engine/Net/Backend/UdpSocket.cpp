/*
 * Wraps one IPv4 datagram descriptor and turns failed system calls into SocketException. Endpoints
 * are in host order outside and are swapped to network order at each system call. The sending and
 * receiving calls check `closed_` under `lock_` but let go of the lock before the system call that
 * may block, so Close can get in from another thread. Close only shuts the socket down; the
 * destructor frees the descriptor.
 */
#include "Engine/Net/UdpSocket.h"

#include "Engine/Net/SocketException.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace pelto {

namespace {

// Shared by every socket of the process and atomic because sockets may send from different
// threads; it rises only after a send has succeeded.
std::atomic<uint64_t> sent{0};

// The text comes from errno, so this belongs straight after the failing call, before another
// system call overwrites it.
std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

Ipv4Endpoint UdpSocket::Resolve(const std::string& host, uint16_t port) {
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || !found) {
        throw SocketException("cannot resolve '" + host + "': " + gai_strerror(status));
    }
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Copied out before freeaddrinfo releases the list. The resolver was given no service name, so
    // the port is the caller's own.
    Ipv4Endpoint endpoint{ntohl(address->sin_addr.s_addr), port};
    freeaddrinfo(found);
    return endpoint;
}

UdpSocket::UdpSocket() {
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        throw SocketException(Reason("cannot make a UDP socket"));
    }
}

// No other thread may still be inside a call when this runs, as the descriptor number becomes free
// for reuse here.
UdpSocket::~UdpSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void UdpSocket::Connect(const Ipv4Endpoint& to) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(to.port);
    address.sin_addr.s_addr = htonl(to.address);
    // Under the lock, so a Close from another thread either comes first (and this throws) or finds a
    // connected socket it can shut.
    std::lock_guard guard(lock_);
    if (closed_) {
        throw SocketException("the socket is closed");
    }
    // For UDP this sends nothing: it fixes the peer, so Send needs no address and the kernel drops
    // datagrams from others.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw SocketException(Reason(("cannot connect to " + to.ToString()).c_str()));
    }
}

// Address 0 binds to all local interfaces. With port 0, LocalEndpoint tells afterwards which port
// was picked.
void UdpSocket::Bind(const Ipv4Endpoint& at) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(at.port);
    address.sin_addr.s_addr = htonl(at.address);
    std::lock_guard guard(lock_);
    if (closed_) {
        throw SocketException("the socket is closed");
    }
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw SocketException(Reason(("cannot bind to " + at.ToString()).c_str()));
    }
}

Ipv4Endpoint UdpSocket::LocalEndpoint() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw SocketException(Reason("cannot read the socket's address"));
    }
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// Needs an earlier Connect, since no destination is passed; SendTo is the call for a socket
// without a peer.
void UdpSocket::Send(std::span<const uint8_t> bytes) {
    {
        std::lock_guard guard(lock_);
        if (closed_) {
            throw SocketException("the socket is closed");
        }
    }
    // MSG_NOSIGNAL asks for an error return instead of a SIGPIPE, which would end the process by
    // default.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 || static_cast<size_t>(n) != bytes.size()) {
        throw SocketException(Reason("cannot send"));
    }
    ++sent;
}

size_t UdpSocket::Receive(std::span<uint8_t> buffer) {
    {
        std::lock_guard guard(lock_);
        if (closed_) {
            throw SocketException("the socket is closed");
        }
    }
    // A Close between the check and the call has shut the socket already, so recv returns at once.
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n < 0) {
        throw SocketException(Reason("cannot receive"));
    }
    // A receive on a shut socket can return 0 bytes, just like an empty datagram, so the flag
    // decides which it was. A real datagram that arrives as the socket closes is dropped too.
    if (closed()) {
        throw SocketException("the socket was closed while waiting for an answer");
    }
    return static_cast<size_t>(n);
}

size_t UdpSocket::ReceiveFrom(std::span<uint8_t> buffer, Ipv4Endpoint& from) {
    {
        std::lock_guard guard(lock_);
        if (closed_) {
            throw SocketException("the socket is closed");
        }
    }
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const ssize_t n =
        ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&address), &size);
    if (n < 0) {
        throw SocketException(Reason("cannot receive"));
    }
    if (closed()) {
        throw SocketException("the socket was closed while waiting for a datagram");
    }
    // Written only on success, so a call that throws leaves the caller's `from` as it was.
    from = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    return static_cast<size_t>(n);
}

void UdpSocket::SendTo(std::span<const uint8_t> bytes, const Ipv4Endpoint& to) {
    {
        std::lock_guard guard(lock_);
        if (closed_) {
            throw SocketException("the socket is closed");
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(to.port);
    address.sin_addr.s_addr = htonl(to.address);
    const ssize_t n = ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (n < 0 || static_cast<size_t>(n) != bytes.size()) {
        throw SocketException(Reason("cannot send"));
    }
    ++sent;
}

void UdpSocket::Close() {
    std::lock_guard guard(lock_);
    if (closed_) {
        return;
    }
    // Set before the shutdown and under the lock, so a receiver woken by it finds closed() true.
    closed_ = true;
    // Shutting wakes a receive blocked in another thread; the descriptor itself is freed with the
    // object, so its number cannot be reused under that thread's feet.
    ::shutdown(fd_, SHUT_RDWR);
}

bool UdpSocket::closed() const {
    std::lock_guard guard(lock_);
    return closed_;
}

uint64_t UdpSocket::SentCount() {
    return sent.load();
}

} // namespace pelto
