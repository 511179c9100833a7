#pragma once

#include "Engine/Core/Random.h"
#include "Engine/Core/SystemRandom.h"

#include <cstddef>
#include <limits>
#include <ranges>
#include <stdexcept>

namespace pelto {

// Uniform choice from a fixed sequence: std::vector, std::array, std::span or a built-in array.
// Temporaries other than views are refused at compile time, since the element returned refers into
// the sequence.
template <typename R>
concept ChoosableArray =
    std::ranges::random_access_range<R> && std::ranges::sized_range<R> && std::ranges::borrowed_range<R>;

struct ArrayExtensions {
    // Drawn from the engine's global random source: cosmetic choices.
    template <ChoosableArray R>
    static std::ranges::range_reference_t<R> RandomChoose(R&& array) {
        const int length = CheckedLength(std::ranges::size(array));
        return std::ranges::begin(array)[Random::Range(0, length)];
    }

    // Drawn from a seeded generator: choices that must repeat.
    template <ChoosableArray R>
    static std::ranges::range_reference_t<R> RandomChoose(R&& array, SystemRandom& rand) {
        const int length = CheckedLength(std::ranges::size(array));
        return std::ranges::begin(array)[rand.Next(length)];
    }

private:
    static int CheckedLength(std::size_t length) {
        if (length == 0) {
            throw std::out_of_range("ArrayExtensions::RandomChoose: the array is empty");
        }
        if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            throw std::length_error("ArrayExtensions::RandomChoose: the array is too long to index with int");
        }
        return static_cast<int>(length);
    }
};

} // namespace pelto
