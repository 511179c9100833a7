/*
 * Runs a real chronyd for the network-time tests and ties its life to an object's. The constructor
 * writes a configuration, spawns the program and polls it with single requests until one is
 * answered; the destructor ends and reaps it. pid_ stays positive only once a server has answered.
 * A constructor that throws has to clean up its own child, since no destructor will follow.
 */
#include "Support/ChronyServer.h"

#include "Engine/Net/SocketException.h"
#include "Engine/Net/UdpSocket.h"
#include "Engine/Storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this; the child gets the tests' environment through
// it.
extern char** environ;

namespace pelto::test {

namespace {

uint16_t FreeUdpPort() {
    UdpSocket probe;
    // Port 0 has the kernel pick a free port. It is released before chronyd binds it, so another
    // process can take it in between, which is why the constructor tries more than once.
    probe.Bind({0x7F000001, 0});
    return probe.LocalEndpoint().port;
}

} // namespace

// The first path that can be executed wins; PATH is not searched.
std::string ChronyServer::Find() {
    for (const char* path :
         {"/usr/sbin/chronyd", "/sbin/chronyd", "/usr/bin/chronyd", "/usr/local/sbin/chronyd"}) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return "";
}

ChronyServer::ChronyServer() {
    const std::string chronyd = Find();
    if (chronyd.empty()) {
        throw std::runtime_error(
            "chronyd is not installed: the network-time tests need a real SNTP server on "
            "loopback (scripts/setup installs the Debian package chrony)");
    }
    const std::filesystem::path dir = folder_.path();
    // The folder is chronyd's to write into whichever user it runs as.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = FreeUdpPort();
        // Without "local", a chronyd that has no time source of its own would not present itself
        // as synchronised; without "allow" it would turn clients away.
        const std::string conf = "port " + std::to_string(port_) +
                                 "\n"
                                 "bindaddress 127.0.0.1\n"
                                 "allow 127.0.0.1\n"
                                 "local stratum 8\n"
                                 "cmdport 0\n"
                                 "bindcmdaddress /\n"
                                 "pidfile " +
                                 (dir / "chronyd.pid").string() + "\n" + "driftfile " +
                                 (dir / "drift").string() + "\n";
        Files::WriteAllTextAtomic(dir / "chrony.conf", conf);
        // Root would drop to chrony's own user, which cannot write here; anyone else needs -U to start.
        std::vector<std::string> args{chronyd, "-x", "-d", "-f", (dir / "chrony.conf").string()};
        if (geteuid() == 0) {
            args.insert(args.end(), {"-u", "root"});
        } else {
            args.push_back("-U");
        }
        // argv points into the strings of args, so args must stay unchanged until the spawn.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (dir / "chronyd.log").string();
        // Appending keeps the output of earlier attempts in the log. The actions run in order, so
        // standard error joins standard output after the file is open.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        const int status = posix_spawn(&pid, chronyd.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself, so errno is not consulted.
        if (status != 0) {
            throw std::runtime_error("cannot start " + chronyd + ": " + std::strerror(status));
        }
        // Up to five seconds for it to answer; one that exits (its port taken meanwhile) is tried again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            int ignored = 0;
            // WNOHANG returns at once while the child runs. A match means it has been reaped and
            // its pid must not be signalled any more.
            if (waitpid(pid, &ignored, WNOHANG) == pid) {
                exited = true;
                break;
            }
            pid_ = pid;
            if (Answers()) {
                return;
            }
            pid_ = -1;
        }
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            throw std::runtime_error("chronyd did not answer on 127.0.0.1:" + std::to_string(port_) +
                                     " within 5 s; its log:\n" + log());
        }
    }
    // Reached when the child exited in each of the five attempts.
    throw std::runtime_error("chronyd would not start; its log:\n" + log());
}

ChronyServer::~ChronyServer() {
    // With -1, kill would signal every process it is allowed to, so an object without a child must
    // stop here.
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    // Up to 200 waits of 10 ms, two seconds in all, for an orderly exit before it is killed. The
    // last wait blocks, and folder_ is destroyed only after it.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::string ChronyServer::server() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string ChronyServer::log() const {
    // The constructor calls this while building its error messages, so a missing file must not
    // replace the failure being reported.
    try {
        return Files::ReadAllText(folder_.path() / "chronyd.log");
    } catch (const std::exception&) {
        return "(no log)";
    }
}

bool ChronyServer::Answers() const {
    // One request with a short wait: a watchdog closes the socket if no answer comes.
    UdpSocket socket;
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        // The predicate covers a done set before the wait begins as well as a spurious wake-up.
        if (!wake.wait_for(guard, std::chrono::milliseconds(200), [&] { return done; })) {
            socket.Close();
        }
    });
    bool answered = false;
    try {
        // On a connected UDP socket a closed port can come back as an error, so a server that is
        // not up yet is noticed before the watchdog's 200 ms.
        socket.Connect(endpoint());
        std::array<uint8_t, 48> packet{};
        packet[0] = 0x1B;
        socket.Send(packet);
        answered = socket.Receive(packet) == packet.size();
    } catch (const SocketException&) {
        // Not up yet (refused) or no answer in time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    {
        // The watchdog refers to these locals, so it has to be told and joined before they go out
        // of scope. After an answer this wakes it early.
        std::lock_guard guard(lock);
        done = true;
    }
    wake.notify_all();
    watchdog.join();
    return answered;
}

} // namespace pelto::test
