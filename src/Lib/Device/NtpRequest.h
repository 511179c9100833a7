#pragma once

#include "Engine/Core/Routine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace pelto {

class Behaviour;
class UdpSocket;

// One SNTP exchange at a time: a worker thread asks a time server for the current time over UDP
// while a routine on the main thread polls for the answer once a frame and, when the time-out runs
// out, closes the socket and asks the next server. Times are UtcTime ticks (100 ns since 0001-01-01
// UTC). Make it with std::make_shared: the worker and the routine keep it alive while they run.
class NtpRequest : public std::enable_shared_from_this<NtpRequest> {
public:
    static constexpr int64_t MinDateTime = 0;
    static constexpr int DefaultTimeout = 3000;
    static constexpr uint16_t DefaultPort = 123;
    static constexpr size_t PacketSize = 48;

    NtpRequest();
    ~NtpRequest();
    NtpRequest(const NtpRequest&) = delete;
    NtpRequest& operator=(const NtpRequest&) = delete;

    // The received time: MinDateTime from the start of a request until an answer arrives. Written by
    // the worker in one store.
    std::atomic<int64_t> ntpDateTime{MinDateTime};
    std::thread thread;
    // The exchange under way; reach it under socketLock.
    std::shared_ptr<UdpSocket> socket;
    std::mutex socketLock;
    std::atomic<bool> threadRunning{false};
    // Per-server time-out in milliseconds.
    int timeout = DefaultTimeout;
    // Index of the server being asked.
    int retryCount = 0;
    // "host" or "host:port" (port 123 by default), in the order asked: the engine's time servers.
    std::vector<std::string> NTP_SERVER;

    // Null and nothing happens while a request is under way. Otherwise asks the servers in turn, each
    // for up to `timeout` ms, in a routine on `owner` whose handle it returns; succeeded gets the
    // time (it may be empty), failed is called when every server timed out.
    RoutineHandle GetNetworkTime(Behaviour& owner, std::function<void(int64_t)> succeededCallback,
                                 std::function<void()> failedCallback, int timeout = DefaultTimeout);
    // Stops the worker: closes its socket, which ends a wait for an answer, and joins it. A worker
    // still resolving a name cannot be stopped inside the resolver: the engine joins it once it is
    // done, and its late answer is dropped.
    void CloseRequest();

    // The request's bytes: leap indicator 0, version 3, client mode, the rest zero.
    static std::array<uint8_t, PacketSize> RequestPacket();
    // The transmit timestamp of an answer as a time; MinDateTime when it is zero (nothing arrived in
    // those bytes, which is no time at all).
    static int64_t TransmitTime(std::span<const uint8_t, PacketSize> packet);
    // 1900-01-01 00:00 UTC, where SNTP counts from.
    static constexpr int64_t NtpEpochTicks = 599'266'080'000'000'000;

private:
    void ThreadStart();
    static void NetworkRequest(std::shared_ptr<NtpRequest> self, std::string server, int generation,
                               std::shared_ptr<std::atomic<bool>> finished);
    static Routine WaitForRequest(std::shared_ptr<NtpRequest> self, std::function<void(int64_t)> succeeded,
                                  std::function<void()> failed);

    // Each worker has a number; one whose number is no longer current, or whose request was closed,
    // keeps nothing it learns. Under socketLock.
    int generation_ = 0;
    bool closed_ = false;
    int resolvedGeneration_ = -1;
    std::shared_ptr<std::atomic<bool>> threadFinished_;
};

} // namespace pelto
