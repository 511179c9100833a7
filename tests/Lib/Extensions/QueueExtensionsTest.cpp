/*
 * Checks that EnqueueEnd puts an element at the end that is served first, for a std::queue and a
 * std::deque alike.
 */
#include "Lib/Extensions/QueueExtensions.h"

#include <gtest/gtest.h>

#include <deque>
#include <queue>
#include <string>
#include <vector>

namespace pelto {
namespace {

// Takes the queue by value: a std::queue can only be read through by popping, and this way the
// caller's queue keeps its elements.
std::vector<std::string> Drain(std::queue<std::string> queue) {
    std::vector<std::string> out;
    for (; !queue.empty(); queue.pop()) {
        out.push_back(queue.front());
    }
    return out;
}

TEST(QueueExtensionsTest, EnqueueEndPutsTheElementNextInLine) {
    std::queue<std::string> empty;
    QueueExtensions::EnqueueEnd(empty, "x");
    EXPECT_EQ(Drain(empty), (std::vector<std::string>{"x"}));

    std::queue<std::string> queue;
    queue.push("a");
    queue.push("b");
    QueueExtensions::EnqueueEnd(queue, "x");
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"x", "a", "b"}));

    std::deque<std::string> deque{"a", "b"};
    QueueExtensions::EnqueueEnd(deque, "x");
    EXPECT_EQ(deque, (std::deque<std::string>{"x", "a", "b"}));
}

} // namespace
} // namespace pelto
