#pragma once

#include "Engine/Core/SystemRandom.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {

// Pointer-like handle to a weighted record (ChooseData* or std::shared_ptr<ChooseData>, or anything
// else with ->ratio): a null handle is the answer "none".
template <typename T>
concept WeightedHandle = std::default_initializable<T> && requires(const T& item) {
    { item == nullptr } -> std::convertible_to<bool>;
    { item->ratio } -> std::convertible_to<float>;
};

// List helpers. Draws go through a seeded generator when one is given, so that a seeded caller (a
// stage's course) gets the same picks on every run; the overloads without one seed a new generator
// from the clock.
struct ListExtensions {
    template <typename T>
    static T& Head(std::vector<T>& list) {
        RequireNotEmpty(list, "Head");
        return list.front();
    }
    template <typename T>
    static const T& Head(const std::vector<T>& list) {
        RequireNotEmpty(list, "Head");
        return list.front();
    }

    template <typename T>
    static T& Front(std::vector<T>& list) {
        RequireNotEmpty(list, "Front");
        return list.front();
    }
    template <typename T>
    static const T& Front(const std::vector<T>& list) {
        RequireNotEmpty(list, "Front");
        return list.front();
    }

    template <typename T>
    static T& Back(std::vector<T>& list) {
        RequireNotEmpty(list, "Back");
        return list.back();
    }
    template <typename T>
    static const T& Back(const std::vector<T>& list) {
        RequireNotEmpty(list, "Back");
        return list.back();
    }

    // All but the first element, as a new list; empty for an empty list.
    template <typename T>
    static std::vector<T> Tail(const std::vector<T>& list) {
        if (list.empty()) {
            return {};
        }
        return std::vector<T>(std::next(list.begin()), list.end());
    }

    template <typename T>
    static bool Empty(const std::vector<T>& list) {
        return list.empty();
    }

    // Fisher-Yates from the end, in place. A list of 0 or 1 elements draws nothing, so a seeded
    // sequence is not shifted by shuffling trivial lists.
    template <typename T>
    static std::vector<T>& Shuffle(std::vector<T>& list, SystemRandom& rand) {
        std::size_t n = list.size();
        while (n > 1) {
            const auto k = static_cast<std::size_t>(rand.Next(CheckedCount(n, "Shuffle")));
            --n;
            std::ranges::iter_swap(list.begin() + static_cast<std::ptrdiff_t>(k),
                                   list.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return list;
    }
    template <typename T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        SystemRandom rand;
        return Shuffle(list, rand);
    }

    // One element, uniformly.
    template <typename T>
    static T& RandomChoose(std::vector<T>& list, SystemRandom& rand) {
        RequireNotEmpty(list, "RandomChoose");
        return list[static_cast<std::size_t>(rand.Next(CheckedCount(list.size(), "RandomChoose")))];
    }
    template <typename T>
    static const T& RandomChoose(const std::vector<T>& list, SystemRandom& rand) {
        RequireNotEmpty(list, "RandomChoose");
        return list[static_cast<std::size_t>(rand.Next(CheckedCount(list.size(), "RandomChoose")))];
    }
    template <typename T>
    static T& RandomChoose(std::vector<T>& list) {
        SystemRandom rand;
        return RandomChoose(list, rand);
    }
    template <typename T>
    static const T& RandomChoose(const std::vector<T>& list) {
        SystemRandom rand;
        return RandomChoose(list, rand);
    }

    // `count` distinct positions, in drawing order. With fewer than `count` elements: a copy of all
    // of them in their order, nothing drawn. count <= 0: empty.
    template <typename T>
    static std::vector<T> RandomChoose(const std::vector<T>& list, int count, SystemRandom& rand) {
        if (count <= 0) {
            return {};
        }
        std::vector<T> copy = list;
        if (list.size() < static_cast<std::size_t>(count)) {
            return copy;
        }
        std::vector<T> result;
        result.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const auto index = static_cast<std::size_t>(rand.Next(CheckedCount(copy.size(), "RandomChoose")));
            auto drawn = copy.begin() + static_cast<std::ptrdiff_t>(index);
            // The first element equal to the drawn one leaves the pool, not necessarily the drawn
            // position: with equal elements the rest of the pool (and so later draws) depend on it.
            T value = *drawn;
            if constexpr (std::equality_comparable<T>) {
                drawn = std::find(copy.begin(), copy.end(), value);
            }
            result.push_back(std::move(value));
            copy.erase(drawn);
        }
        return result;
    }
    template <typename T>
    static std::vector<T> RandomChoose(const std::vector<T>& list, int count) {
        SystemRandom rand;
        return RandomChoose(list, count, rand);
    }

    // One element by weight: item i with probability ratio_i / total; weight 0 is never chosen.
    // Null when nothing can be chosen (empty list, all weights 0). Throws std::invalid_argument for a
    // null element or a negative or NaN weight.
    template <WeightedHandle T>
    static T RandomChooseRatio(const std::vector<T>& items, SystemRandom& rand) {
        float total = 0;
        for (const T& item : items) {
            total += WeightOf(item);
        }
        const float threshold = total * static_cast<float>(rand.NextDouble());
        float sum = 0;
        for (const T& item : items) {
            sum += item->ratio;
            if (sum > threshold) {
                return item;
            }
        }
        // The threshold can round up to the total itself; a draw with positive weights must still
        // choose something, and the last weighted item is the one whose range it fell off.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if ((*it)->ratio > 0) {
                return *it;
            }
        }
        return T{};
    }
    template <WeightedHandle T>
    static T RandomChooseRatio(const std::vector<T>& items) {
        SystemRandom rand;
        return RandomChooseRatio(items, rand);
    }

    // `count` elements by weight without repetition, in drawing order. With fewer than `count`
    // elements: all of them, the same handles in the same order, nothing drawn. Stops early once
    // only weight-0 elements remain, so the result never holds null handles.
    template <WeightedHandle T>
    static std::vector<T> RandomChooseRatio(const std::vector<T>& list, int count, SystemRandom& rand) {
        if (count > 0 && list.size() < static_cast<std::size_t>(count)) {
            return list;
        }
        std::vector<T> copy = list;
        std::vector<T> result;
        for (int i = 0; i < count; ++i) {
            T chosen = RandomChooseRatio(copy, rand);
            if (chosen == nullptr) {
                break;
            }
            copy.erase(std::find(copy.begin(), copy.end(), chosen));
            result.push_back(std::move(chosen));
        }
        return result;
    }
    template <WeightedHandle T>
    static std::vector<T> RandomChooseRatio(const std::vector<T>& list, int count) {
        SystemRandom rand;
        return RandomChooseRatio(list, count, rand);
    }

private:
    template <typename T>
    static void RequireNotEmpty(const std::vector<T>& list, const char* operation) {
        if (list.empty()) {
            throw std::out_of_range(std::string("ListExtensions::") + operation + ": the list is empty");
        }
    }

    static int CheckedCount(std::size_t count, const char* operation) {
        if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            throw std::length_error(std::string("ListExtensions::") + operation +
                                    ": the list is too long for the generator");
        }
        return static_cast<int>(count);
    }

    template <WeightedHandle T>
    static float WeightOf(const T& item) {
        if (item == nullptr) {
            throw std::invalid_argument("ListExtensions::RandomChooseRatio: the list holds a null element");
        }
        const float ratio = item->ratio;
        if (!(ratio >= 0)) {
            throw std::invalid_argument("ListExtensions::RandomChooseRatio: weight " + std::to_string(ratio) +
                                        " is negative or not a number");
        }
        return ratio;
    }
};

} // namespace pelto
