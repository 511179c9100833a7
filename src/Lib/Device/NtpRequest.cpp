#include "Lib/Device/NtpRequest.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/WorkerThreads.h"
#include "Engine/Net/Network.h"
#include "Engine/Net/SocketException.h"
#include "Engine/Net/UdpSocket.h"

#include <chrono>
#include <stdexcept>

namespace pelto {

namespace {

// The system's millisecond tick count, 32 bits wide and wrapping.
uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t ReadBigEndian32(std::span<const uint8_t> bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Closes the request however its routine ends: finished, stopped, or dropped with its owner.
struct CloseOnExit {
    std::shared_ptr<NtpRequest> request;
    ~CloseOnExit() { request->CloseRequest(); }
};

} // namespace

NtpRequest::NtpRequest() {
    if (Engine::TryCurrent()) {
        NTP_SERVER = Network::TimeServers();
    }
}

NtpRequest::~NtpRequest() {
    if (thread.joinable()) {
        // Only a worker that outlived every other holder ends up here, on its own thread.
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

std::array<uint8_t, NtpRequest::PacketSize> NtpRequest::RequestPacket() {
    std::array<uint8_t, PacketSize> packet{};
    packet[0] = 0x1B;
    return packet;
}

int64_t NtpRequest::TransmitTime(std::span<const uint8_t, PacketSize> packet) {
    const uint64_t seconds = ReadBigEndian32(packet.subspan(40, 4));
    const uint64_t fraction = ReadBigEndian32(packet.subspan(44, 4));
    if (seconds == 0 && fraction == 0) {
        return MinDateTime;
    }
    const uint64_t milliseconds = seconds * 1000 + ((fraction * 1000) >> 32);
    return NtpEpochTicks + static_cast<int64_t>(milliseconds) * 10'000;
}

RoutineHandle NtpRequest::GetNetworkTime(Behaviour& owner, std::function<void(int64_t)> succeededCallback,
                                         std::function<void()> failedCallback, int timeoutMs) {
    if (threadRunning) {
        return nullptr;
    }
    if (!failedCallback) {
        throw std::invalid_argument("GetNetworkTime needs a failed callback (ActionExtensions::EmptyAction)");
    }
    timeout = timeoutMs;
    retryCount = 0;
    ntpDateTime = MinDateTime;
    ThreadStart();
    return owner.StartRoutine(
        WaitForRequest(shared_from_this(), std::move(succeededCallback), std::move(failedCallback)));
}

void NtpRequest::ThreadStart() {
    // A worker left from a request whose routine was stopped from outside goes first.
    if (thread.joinable()) {
        CloseRequest();
    }
    threadRunning = true;
    std::string server = retryCount >= 0 && retryCount < static_cast<int>(NTP_SERVER.size())
                             ? NTP_SERVER[static_cast<size_t>(retryCount)]
                             : std::string();
    int generation = 0;
    {
        std::lock_guard guard(socketLock);
        generation = ++generation_;
        closed_ = false;
    }
    threadFinished_ = std::make_shared<std::atomic<bool>>(false);
    thread = std::thread(&NtpRequest::NetworkRequest, shared_from_this(), std::move(server), generation,
                         threadFinished_);
}

void NtpRequest::NetworkRequest(std::shared_ptr<NtpRequest> self, std::string server, int generation,
                                std::shared_ptr<std::atomic<bool>> finished) {
    try {
        if (server.empty()) {
            throw SocketException("no time server to ask");
        }
        std::array<uint8_t, PacketSize> buffer = RequestPacket();
        const auto [host, port] = Network::SplitHostPort(server, DefaultPort);
        const Ipv4Endpoint address = UdpSocket::Resolve(host, port);
        auto made = std::make_shared<UdpSocket>();
        {
            std::lock_guard guard(self->socketLock);
            if (self->closed_ || generation != self->generation_) {
                throw SocketException("the request was closed");
            }
            self->socket = made;
            self->resolvedGeneration_ = generation;
        }
        made->Connect(address);
        made->Send(buffer);
        // Whatever part of the buffer no answer reached keeps the request's bytes.
        made->Receive(buffer);
        made->Close();
        const int64_t time = TransmitTime(buffer);
        std::lock_guard guard(self->socketLock);
        if (time > MinDateTime && !self->closed_ && generation == self->generation_) {
            self->ntpDateTime.store(time);
        }
    } catch (const SocketException&) {
        // Ends the worker; the main side's wait runs into its time-out.
    } catch (const std::invalid_argument&) {
        // A server entry that is not host[:port] cannot be asked; the same as one that never answers.
    }
    // Last, after every use of `self`: the engine may join this thread the moment it reads true.
    std::shared_ptr<std::atomic<bool>> done = std::move(finished);
    self.reset();
    done->store(true);
}

void NtpRequest::CloseRequest() {
    bool joinNow = true;
    {
        std::lock_guard guard(socketLock);
        closed_ = true;
        if (socket) {
            socket->Close();
            socket.reset();
        }
        joinNow = resolvedGeneration_ == generation_;
    }
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        return;
    }
    joinNow = joinNow || !threadFinished_ || threadFinished_->load();
    Engine* engine = Engine::TryCurrent();
    if (joinNow || !engine) {
        thread.join();
    } else {
        engine->Subsystem<WorkerThreads>().Adopt(std::move(thread), threadFinished_);
    }
}

Routine NtpRequest::WaitForRequest(std::shared_ptr<NtpRequest> self, std::function<void(int64_t)> succeeded,
                                   std::function<void()> failed) {
    CloseOnExit closer{self};
    // Each server in turn; a time-out moves on to the next with a fresh start tick.
    while (true) {
        const uint32_t start = TickCount();
        bool timedOut = false;
        while (self->threadRunning && self->ntpDateTime.load() <= MinDateTime) {
            if (static_cast<int64_t>(static_cast<uint32_t>(TickCount() - start)) <= self->timeout) {
                co_await NextFrame();
            } else {
                timedOut = true;
                break;
            }
        }
        self->CloseRequest();
        self->threadRunning = false;
        if (!timedOut) {
            if (succeeded) {
                succeeded(self->ntpDateTime.load());
            }
            co_return;
        }
        if (self->retryCount >= static_cast<int>(self->NTP_SERVER.size()) - 1) {
            failed();
            co_return;
        }
        ++self->retryCount;
        self->ThreadStart();
    }
}

} // namespace pelto
