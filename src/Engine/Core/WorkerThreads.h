#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace pelto {

class Engine;

// Worker threads that were told to stop but could not be joined at once (one still inside a call it
// cannot leave, such as name resolution). The engine keeps them so none outlives it: each is joined
// as soon as it has finished, and the rest when the engine goes.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // `finished` turns true as the thread's function returns. Also joins those adopted earlier that
    // have finished since.
    void Adopt(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished);
    // Joins the finished ones; returns how many are left running.
    int JoinFinished();
    int count() const { return static_cast<int>(threads_.size()); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<const std::atomic<bool>> finished;
    };
    std::vector<Worker> threads_;
};

} // namespace pelto
