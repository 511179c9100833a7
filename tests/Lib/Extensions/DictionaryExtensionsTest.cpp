/*
 * Checks that GetOrDefault returns the stored value or the given default, for ordered and hashed
 * maps alike.
 */
#include "Lib/Extensions/DictionaryExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

namespace pelto {
namespace {

TEST(DictionaryExtensionsTest, GetOrDefaultReadsWithoutInserting) {
    const std::map<std::string, int> ordered{{"a", 1}};
    EXPECT_EQ(DictionaryExtensions::GetOrDefault(ordered, "a", 9), 1);
    EXPECT_EQ(DictionaryExtensions::GetOrDefault(ordered, "b", 9), 9);

    std::unordered_map<int, std::string> hashed{{1, "one"}};
    EXPECT_EQ(DictionaryExtensions::GetOrDefault(hashed, 2, "none"), "none");
    // The size is unchanged after a miss, unlike with operator[], which would have added key 2.
    EXPECT_EQ(hashed.size(), 1u);
}

} // namespace
} // namespace pelto
