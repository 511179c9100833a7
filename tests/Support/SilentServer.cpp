/*
 * Keeps a thread blocked in receive on a loopback UDP socket, storing each datagram under the
 * mutex and, if asked, echoing its first bytes. Port 0 lets the system choose a free port, which
 * is read back before the thread starts.
 */
#include "Support/SilentServer.h"

#include "Engine/Net/SocketException.h"

#include <algorithm>
#include <array>
#include <span>

namespace pelto::test {

SilentServer::SilentServer(size_t echoBytes) {
    socket_.Bind({0x7F000001, 0});
    port_ = socket_.LocalEndpoint().port;
    listener_ = std::thread([this, echoBytes] {
        std::array<uint8_t, 512> buffer{};
        try {
            while (true) {
                Ipv4Endpoint from;
                const size_t n = socket_.ReceiveFrom(buffer, from);
                {
                    std::lock_guard guard(lock_);
                    received_.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
                }
                if (echoBytes > 0) {
                    socket_.SendTo(std::span(buffer.data(), std::min(n, echoBytes)), from);
                }
            }
        } catch (const SocketException&) {
            // Closed by the destructor.
        }
    });
}

SilentServer::~SilentServer() {
    // Closing the socket first makes the waiting receive throw, which ends the loop; joining
    // before that would wait forever.
    socket_.Close();
    listener_.join();
}

std::string SilentServer::server() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::vector<uint8_t>> SilentServer::Received() const {
    std::lock_guard guard(lock_);
    return received_;
}

} // namespace pelto::test
