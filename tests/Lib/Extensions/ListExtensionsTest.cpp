/*
 * Checks the list helpers: reading the ends, shuffling, and choosing one or several elements,
 * evenly or by weight. Most random tests seed a SystemRandom so that the exact draws are known and
 * the result can be worked out by hand. The number of draws is part of what is checked, since an
 * extra draw would shift the results that follow from the same generator; Untouched tests for
 * that. Weighted choices work on pointers to ChooseData and return the pointer itself, or null
 * when nothing can be chosen.
 */
#include "Lib/Extensions/ListExtensions.h"

#include "Lib/Extensions/ChooseData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

// First samples of a generator seeded with 0, over 2147483647: 0.726, 0.817, 0.768, 0.558.
// Seeded with 1: 0.249, 0.111, 0.467, 0.772.

struct Weighted : ChooseData {
    explicit Weighted(float ratio) : ChooseData(ratio) {}
};

std::vector<std::shared_ptr<Weighted>> WeightedList(std::initializer_list<float> ratios) {
    std::vector<std::shared_ptr<Weighted>> list;
    for (float ratio : ratios) {
        list.push_back(std::make_shared<Weighted>(ratio));
    }
    return list;
}

// True when `rand` has drawn nothing since it was seeded with `seed`.
bool Untouched(SystemRandom& rand, int seed) {
    // The comparison takes a number from `rand` as well, so ask this once, after the last other
    // use of the generator.
    SystemRandom fresh(seed);
    return rand.Next() == fresh.Next();
}

TEST(ListExtensionsTest, HeadBackAndTailReadTheEnds) {
    std::vector<int> list{4, 5, 6};
    EXPECT_EQ(ListExtensions::Head(list), 4);
    EXPECT_EQ(ListExtensions::Front(list), 4);
    EXPECT_EQ(ListExtensions::Back(list), 6);
    EXPECT_EQ(ListExtensions::Tail(list), (std::vector<int>{5, 6}));
    // The tail of an empty list is just empty, while Head, Front and Back throw.
    EXPECT_TRUE(ListExtensions::Tail(std::vector<int>{}).empty());
    EXPECT_TRUE(ListExtensions::Empty(std::vector<int>{}));
    EXPECT_FALSE(ListExtensions::Empty(list));

    // Back returns a reference, so the list itself changes.
    ListExtensions::Back(list) = 9;
    EXPECT_EQ(list[2], 9);
}

TEST(ListExtensionsTest, EmptyListsAreRefusedWhereAnElementIsNeeded) {
    const std::vector<int> empty;
    SystemRandom rand(0);
    const std::vector<std::function<void()>> calls{
        [&] { ListExtensions::Head(empty); },         [&] { ListExtensions::Front(empty); },
        [&] { ListExtensions::Back(empty); },         [&] { ListExtensions::RandomChoose(empty, rand); },
        [&] { ListExtensions::RandomChoose(empty); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_THROW(calls[i](), std::out_of_range) << "call " << i;
    }
}

TEST(ListExtensionsTest, ShufflingZeroOrOneElementDrawsNothing) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const auto before = list;
        SystemRandom rand(5);
        // The list is shuffled in place and returned by reference.
        EXPECT_EQ(&ListExtensions::Shuffle(list, rand), &list);
        EXPECT_EQ(list, before);
        EXPECT_TRUE(Untouched(rand, 5)) << "list of " << list.size();
    }
}

TEST(ListExtensionsTest, ShuffleSwapsFromTheEndWithDrawsBelowTheRemainingCount) {
    struct Case {
        int seed;
        std::string expected;
    };
    // Seed 0 draws 3, 3, 2, 1: only the first swap moves anything, the others pick the last place.
    // Seed 1 draws 1, 0, 1, 1.
    for (const Case& c : {Case{0, "abced"}, Case{1, "dceab"}}) {
        // Seed 1 step by step: places 4 and 1 swap to give "aecdb", 3 and 0 give "decab", 2 and 1
        // give "dceab", and the last draw swaps place 1 with itself.
        std::vector<char> list{'a', 'b', 'c', 'd', 'e'};
        SystemRandom rand(c.seed);
        ListExtensions::Shuffle(list, rand);
        EXPECT_EQ(std::string(list.begin(), list.end()), c.expected) << "seed " << c.seed;
    }
}

TEST(ListExtensionsTest, ShuffleWithoutAGeneratorKeepsTheElements) {
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    ListExtensions::Shuffle(list);
    // No seed is set, so the order is unknown and only the contents are compared.
    EXPECT_EQ(std::multiset<int>(list.begin(), list.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ListExtensionsTest, RandomChooseTakesTheDrawnIndex) {
    std::vector<int> list{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    SystemRandom rand(0);
    // 0.726 and 0.817 times 10 give the indices 7 and 8.
    EXPECT_EQ(ListExtensions::RandomChoose(list, rand), 70);
    EXPECT_EQ(ListExtensions::RandomChoose(list, rand), 80);
}

TEST(ListExtensionsTest, ChoosingSeveralDrawsDistinctElementsInDrawingOrder) {
    const std::vector<int> list{10, 20, 30, 40, 50};
    SystemRandom rand(0);
    // Indices 3 of 5, 3 of 4, 2 of 3.
    EXPECT_EQ(ListExtensions::RandomChoose(list, 3, rand), (std::vector<int>{40, 50, 30}));
    EXPECT_EQ(list, (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST(ListExtensionsTest, ChoosingSeveralRemovesTheFirstEqualElementFromThePool) {
    // Index 2 of 3 draws the second 1, but the first 1 leaves the pool: [2, 1]; then index 1 of 2.
    SystemRandom rand(0);
    // The values show which element was removed. Removing by index would leave [1, 2], and the
    // second pick would then be 2.
    EXPECT_EQ(ListExtensions::RandomChoose(std::vector<int>{1, 2, 1}, 2, rand), (std::vector<int>{1, 1}));
}

TEST(ListExtensionsTest, ChoosingMoreThanThereAreCopiesAllWithoutDrawing) {
    const std::vector<int> list{7, 3};
    SystemRandom rand(9);
    // Three are asked for and two exist, so the list comes back in its own order. Zero and
    // negative counts give an empty list.
    EXPECT_EQ(ListExtensions::RandomChoose(list, 3, rand), list);
    EXPECT_TRUE(ListExtensions::RandomChoose(list, 0, rand).empty());
    EXPECT_TRUE(ListExtensions::RandomChoose(list, -1, rand).empty());
    EXPECT_TRUE(Untouched(rand, 9));
}

TEST(ListExtensionsTest, WeightedChoiceNeverPicksWeightZero) {
    SystemRandom rand(1);
    const auto zeros = WeightedList({0, 0});
    // With a total weight of 0 there is nothing to choose, and the result is null, not an error.
    // The empty list is treated the same way.
    EXPECT_EQ(ListExtensions::RandomChooseRatio(zeros, rand), nullptr);
    EXPECT_EQ(ListExtensions::RandomChooseRatio(WeightedList({}), rand), nullptr);

    // Weight zero sits on both sides of the only candidate, so an error at either end of the walk
    // would show up.
    const auto middle = WeightedList({0, 2, 0});
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(ListExtensions::RandomChooseRatio(middle, rand), middle[1]);
    }
}

TEST(ListExtensionsTest, WeightedChoiceFollowsTheWeights) {
    const auto list = WeightedList({1, 2, 3, 4});
    SystemRandom rand(77);
    // The weights add up to 10, so the shares should be 0.1 to 0.4. With 40000 draws the standard
    // deviation is at most about 0.0025, which makes the tolerance of 0.01 roughly four of them.
    constexpr int kDraws = 40000;
    std::vector<int> counts(list.size());
    for (int i = 0; i < kDraws; ++i) {
        const auto chosen = ListExtensions::RandomChooseRatio(list, rand);
        for (std::size_t k = 0; k < list.size(); ++k) {
            counts[k] += chosen == list[k];
        }
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_NEAR(counts[k] / double(kDraws), list[k]->ratio / 10.0, 0.01) << "item " << k;
    }
}

TEST(ListExtensionsTest, WeightedChoiceWorksOnRawPointers) {
    Weighted a(0), b(1);
    const std::vector<Weighted*> list{&a, &b};
    SystemRandom rand(3);
    // The zero weight in front is passed over even though it comes first.
    EXPECT_EQ(ListExtensions::RandomChooseRatio(list, rand), &b);
}

// Seed 739145 gives, as its 88th double, 0.9999999958: as a float that is 1, so the threshold equals
// the total and the walk alone would find nothing.
TEST(ListExtensionsTest, WeightedChoiceWithAThresholdRoundedUpToTheTotalStillChooses) {
    const auto list = WeightedList({1, 2, 0});
    SystemRandom rand(739145);
    // Uses up 87 doubles so that the choice below gets the 88th.
    for (int i = 0; i < 87; ++i) {
        rand.NextDouble();
    }
    // The threshold is 3 x 1 = 3, the whole total. The choice falls back to the last item with a
    // weight above zero, not to the last item of the list.
    EXPECT_EQ(ListExtensions::RandomChooseRatio(list, rand), list[1]);
}

TEST(ListExtensionsTest, WeightedChoiceRefusesBadWeights) {
    SystemRandom rand(0);
    // These weights add up to 0, which would otherwise look like a list with nothing to choose.
    // Each weight is checked, not just the sum.
    EXPECT_THROW(ListExtensions::RandomChooseRatio(WeightedList({1, -1}), rand), std::invalid_argument);
    EXPECT_THROW(ListExtensions::RandomChooseRatio(WeightedList({1, std::nanf("")}), rand),
                 std::invalid_argument);
    auto withNull = WeightedList({1});
    withNull.push_back(nullptr);
    EXPECT_THROW(ListExtensions::RandomChooseRatio(withNull, rand), std::invalid_argument);
}

TEST(ListExtensionsTest, SeveralWeightedChoicesNeverRepeat) {
    const auto list = WeightedList({1, 1, 1, 1, 1});
    SystemRandom rand(12);
    const auto chosen = ListExtensions::RandomChooseRatio(list, 5, rand);
    // As many picks as items: a repeated pick would make the first set smaller than five.
    EXPECT_EQ(std::set(chosen.begin(), chosen.end()), std::set(list.begin(), list.end()));
}

TEST(ListExtensionsTest, SeveralWeightedChoicesStopWhenOnlyWeightZeroIsLeft) {
    const auto list = WeightedList({0, 3, 0});
    SystemRandom rand(12);
    // Once the item of weight 3 is taken, the remaining total is 0, so the result is shorter than
    // the two asked for.
    EXPECT_EQ(ListExtensions::RandomChooseRatio(list, 2, rand), (std::vector{list[1]}));
}

TEST(ListExtensionsTest, SeveralWeightedChoicesFromTooFewGiveTheListUnchanged) {
    const auto list = WeightedList({5, 1});
    SystemRandom rand(4);
    // Here the count alone decides: the whole list comes back in its own order, unweighted and
    // without a draw.
    EXPECT_EQ(ListExtensions::RandomChooseRatio(list, 3, rand), list);
    EXPECT_TRUE(Untouched(rand, 4));
}

} // namespace
} // namespace pelto
