/*
 * Checks a tuple type through building, unpacking, comparing, hashing and printing. The same rule
 * for missing items runs through the tests: a null pointer or empty optional equals another one,
 * adds 0 to the hash and prints as nothing. Hashing and equality are tested together because a
 * hash set needs both to agree.
 */
#include "Lib/Extensions/Tuple.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace pelto {
namespace {

// An item with a chosen hash, to check the combining rule bit for bit.
struct Hashed {
    int32_t hash;
    int32_t GetHashCode() const { return hash; }
    // Compares the one field, so two of these are equal exactly when their chosen hashes are.
    bool operator==(const Hashed&) const = default;
};

TEST(TupleTest, CreateHoldsTheItemsInOrder) {
    const auto t = Tuple<>::Create(1, std::string("two"), 3.5f, 'c');
    EXPECT_EQ(t.Item1(), 1);
    EXPECT_EQ(t.Item2(), "two");
    EXPECT_EQ(t.Item3(), 3.5f);
    EXPECT_EQ(t.Item4(), 'c');
}

TEST(TupleTest, UnpackWritesOrPassesTheItemsInOrder) {
    const auto t = Tuple<>::Create(1, std::string("two"), 3.5f);
    int a = 0;
    std::string b;
    float c = 0;
    Tuple<>::Unpack(t, a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, "two");
    EXPECT_EQ(c, 3.5f);

    std::string joined;
    // The joined text depends on the order of the arguments: swapped items would give "5,4".
    Tuple(4, 5).Unpack([&](int x, int y) { joined = std::to_string(x) + "," + std::to_string(y); });
    EXPECT_EQ(joined, "4,5");
}

TEST(TupleTest, EqualityComparesItemsAndTreatsMissingItemsAlike) {
    const auto p = std::make_shared<int>(1);
    const auto q = std::make_shared<int>(1); // equal value, other object
    using Ptrs = Tuple<std::shared_ptr<int>, int>;
    struct Case {
        Ptrs a, b;
        bool equal;
    };
    // Shared pointers compare by the object they point to, not its value, so p and q differ though
    // both hold 1.
    const Case cases[] = {
        {Ptrs(p, 1), Ptrs(p, 1), true},
        {Ptrs(p, 1), Ptrs(p, 2), false},
        {Ptrs(nullptr, 1), Ptrs(nullptr, 1), true},
        {Ptrs(nullptr, 1), Ptrs(p, 1), false},
        {Ptrs(p, 1), Ptrs(nullptr, 1), false},
        {Ptrs(p, 1), Ptrs(q, 1), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.a == c.b, c.equal) << "case " << i;
        EXPECT_EQ(c.a != c.b, !c.equal) << "case " << i;
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << "case " << i;
        // Equal tuples must hash alike. Unequal ones may collide, so nothing is asked of their
        // hashes.
        if (c.equal) {
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode()) << "case " << i;
        }
    }
    EXPECT_EQ(Tuple(std::optional<int>(), 1), Tuple(std::optional<int>(), 1));
    EXPECT_NE(Tuple(std::optional<int>(), 1), Tuple(std::optional<int>(0), 1));
}

TEST(TupleTest, HashCombinesItemsBy17And23WrappingIn32Bits) {
    // (17 × 23 + 1000000007) × 23 + 4000000000, modulo 2^32.
    EXPECT_EQ(Tuple(Hashed{1000000007}, Hashed{static_cast<int32_t>(4000000000u)}).GetHashCode(), 1230205378);
    // A missing item counts 0: ((17 × 23 + 0) × 23 + 5) × 23 + 2147483647 = 2147690601, past int's top.
    const Hashed* missing = nullptr;
    // The sum is past the top of int32_t, so it wraps by 2^32: 2147690601 - 4294967296 =
    // -2147276695.
    EXPECT_EQ(Tuple(missing, Hashed{5}, Hashed{INT32_MAX}).GetHashCode(), -2147276695);
}

TEST(TupleTest, TuplesWorkAsHashSetKeys) {
    std::unordered_set<Tuple<int, std::string>> set;
    set.insert(Tuple(1, std::string("a")));
    // An equal key is already there, so this insert adds nothing and three inserts leave two
    // entries.
    set.insert(Tuple(1, std::string("a")));
    set.insert(Tuple(2, std::string("a")));
    EXPECT_EQ(set.size(), 2u);
}

TEST(TupleTest, TwoItemTextShowsBothItems) {
    EXPECT_EQ(Tuple(1, std::string("a")).ToString(), "Tuple(1, a)");
    EXPECT_EQ(Tuple(std::shared_ptr<int>(), 2.5).ToString(), "Tuple(, 2.5)");
    EXPECT_EQ(Tuple(std::make_shared<std::string>("in"), true).ToString(), "Tuple(in, true)");
    const char* none = nullptr;
    // Streaming a null char pointer is undefined in standard C++, so this text relies on the null
    // being caught before it is printed.
    EXPECT_EQ(Tuple(none, "text").ToString(), "Tuple(, text)");
}

} // namespace
} // namespace pelto
