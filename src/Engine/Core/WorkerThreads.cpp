/*
 * Keeps threads until they can be joined: Adopt and JoinFinished take those whose flag is set, and
 * the destructor blocks until the rest return.
 */
#include "Engine/Core/WorkerThreads.h"

#include <algorithm>

namespace pelto {

WorkerThreads::~WorkerThreads() {
    for (Worker& w : threads_) {
        if (w.thread.joinable()) {
            w.thread.join();
        }
    }
}

void WorkerThreads::Adopt(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished) {
    JoinFinished();
    // Only joinable threads are stored, so JoinFinished can join without asking again.
    if (thread.joinable()) {
        threads_.push_back({std::move(thread), std::move(finished)});
    }
}

int WorkerThreads::JoinFinished() {
    std::erase_if(threads_, [](Worker& w) {
        // A null flag counts as still running, which leaves that thread to the destructor.
        if (!w.finished || !w.finished->load()) {
            return false;
        }
        w.thread.join();
        return true;
    });
    return count();
}

} // namespace pelto
