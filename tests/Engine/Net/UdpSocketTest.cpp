/*
 * Exercises UDP sockets with real traffic on the loopback address: sending, closing during a
 * blocked receive, resolving names and a refused port. Sockets bind to port 0 and read back the
 * port the system picked, so no test relies on a fixed one being free.
 */
#include "Engine/Net/UdpSocket.h"

#include "Engine/Net/SocketException.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

namespace pelto {
namespace {

constexpr uint32_t Loopback = 0x7F000001;

TEST(UdpSocketTest, ADatagramGoesFromOneLoopbackSocketToAnother) {
    UdpSocket server;
    server.Bind({Loopback, 0});
    const Ipv4Endpoint at = server.LocalEndpoint();
    EXPECT_EQ(at.address, Loopback);
    EXPECT_NE(at.port, 0);
    EXPECT_TRUE(at.IsLoopback());

    UdpSocket client;
    client.Connect(at);
    // The count is shared by all sockets, so only its growth is compared.
    const uint64_t sentBefore = UdpSocket::SentCount();
    const std::array<uint8_t, 3> hello{1, 2, 3};
    client.Send(hello);
    EXPECT_EQ(UdpSocket::SentCount(), sentBefore + 1);
    std::array<uint8_t, 8> buffer{9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(server.Receive(buffer), 3u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 9) << "the rest of the buffer is left as it was";
}

TEST(UdpSocketTest, ClosingFromAnotherThreadEndsABlockedReceive) {
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "only bound");
        UdpSocket silent;
        silent.Bind({Loopback, 0});
        UdpSocket waiting;
        if (connected) {
            waiting.Connect(silent.LocalEndpoint());
        } else {
            waiting.Bind({Loopback, 0});
        }
        bool threw = false;
        std::thread receiver([&] {
            std::array<uint8_t, 48> buffer{};
            try {
                waiting.Receive(buffer);
            } catch (const SocketException&) {
                threw = true;
            }
        });
        // Gives the receiver time to block. Should it start late, the receive meets a closed
        // socket and throws as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        waiting.Close();
        // The flag is a plain bool, so it may be read only after the join.
        receiver.join();
        EXPECT_TRUE(threw);
        EXPECT_TRUE(waiting.closed());
        std::array<uint8_t, 1> one{};
        EXPECT_THROW(waiting.Send(one), SocketException) << "and every later call";
        EXPECT_THROW(waiting.Connect(silent.LocalEndpoint()), SocketException);
        waiting.Close(); // twice is harmless
    }
}

TEST(UdpSocketTest, DottedAddressesAndLocalhostResolveToTheirIpv4Address) {
    EXPECT_EQ(UdpSocket::Resolve("127.0.0.1", 123).address, Loopback);
    EXPECT_EQ(UdpSocket::Resolve("127.0.0.1", 123).port, 123);
    // Only the first number is checked, as the whole 127 block is loopback.
    EXPECT_EQ(UdpSocket::Resolve("localhost", 5).address >> 24, 127u);
    EXPECT_EQ((Ipv4Endpoint{Loopback, 123}.ToString()), "127.0.0.1:123");
}

TEST(UdpSocketTest, AReceiveFromAPortWithNobodyBehindItFails) {
    // The probe's scope ends before the client connects, which frees a port that was valid a
    // moment ago. A connected UDP socket can be told that nobody listens there, so the receive
    // fails instead of waiting.
    uint16_t port = 0;
    {
        UdpSocket probe;
        probe.Bind({Loopback, 0});
        port = probe.LocalEndpoint().port;
    }
    UdpSocket client;
    client.Connect({Loopback, port});
    const std::array<uint8_t, 1> ping{0};
    client.Send(ping);
    std::array<uint8_t, 48> buffer{};
    EXPECT_THROW(client.Receive(buffer), SocketException) << "refused";
}

} // namespace
} // namespace pelto
