#pragma once

#include <deque>
#include <queue>
#include <type_traits>
#include <utility>

namespace pelto {

struct QueueExtensions {
    // Puts obj at the head, so it is the next one taken out; the others keep their order.
    template <typename T, typename Container>
    static void EnqueueEnd(std::queue<T, Container>& queue, std::type_identity_t<T> obj) {
        // A queue only adds at the back: add obj, then cycle every earlier element behind it once.
        const auto earlier = queue.size();
        queue.push(std::move(obj));
        for (std::size_t i = 0; i < earlier; ++i) {
            queue.push(std::move(queue.front()));
            queue.pop();
        }
    }

    template <typename T, typename Allocator>
    static void EnqueueEnd(std::deque<T, Allocator>& queue, std::type_identity_t<T> obj) {
        queue.push_front(std::move(obj));
    }
};

} // namespace pelto
