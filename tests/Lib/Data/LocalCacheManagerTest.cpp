/*
 * Checks a process-wide store of tagged values held in a static dictionary, with Save, Load,
 * Exists, Remove and Clear. Because the store outlives a test, the fixture clears it before and
 * after each one.
 */
#include "Lib/Data/LocalCacheManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pelto {
namespace {

class LocalCacheManagerTest : public testing::Test {
protected:
    void SetUp() override { LocalCacheManager::Clear(); }
    void TearDown() override { LocalCacheManager::Clear(); }
};

TEST_F(LocalCacheManagerTest, ASavedValueIsReplacedByTheNextSave) {
    LocalCacheManager::Save("half", 270.0f);
    LocalCacheManager::Save("half", 480.0f);
    EXPECT_EQ(LocalCacheManager::Load<float>("half"), 480.0f);
    EXPECT_EQ(LocalCacheManager::dictionary.size(), 1u);
}

// No conversion takes place: a saved int cannot be loaded as a float, though 3 would fit. A
// default does not soften that, since the tag is present and only its type is wrong.
TEST_F(LocalCacheManagerTest, LoadOfAMissingTagOrAnotherTypeIsAnError) {
    LocalCacheManager::Save("count", 3);
    EXPECT_THROW(LocalCacheManager::Load<int>("missing"), std::out_of_range);
    EXPECT_THROW(LocalCacheManager::Load<float>("count"), std::invalid_argument);
    EXPECT_THROW(LocalCacheManager::Load<float>("count", 1.0f), std::invalid_argument);
}

TEST_F(LocalCacheManagerTest, TheDefaultIsOnlyForAnAbsentTag) {
    EXPECT_EQ(LocalCacheManager::Load("missing", 5), 5);
    LocalCacheManager::Save("present", 7);
    EXPECT_EQ(LocalCacheManager::Load("present", 5), 7);
}

// The second Load takes its type from the default, so a literal given there must also stand for a
// string, or the types would not match.
TEST_F(LocalCacheManagerTest, ATextLiteralIsKeptAsAString) {
    LocalCacheManager::Save("name", "snow");
    EXPECT_EQ(LocalCacheManager::Load<std::string>("name"), "snow");
    EXPECT_EQ(LocalCacheManager::Load("name", "none"), "snow");
}

TEST_F(LocalCacheManagerTest, RemoveTellsWhetherSomethingWasRemovedAndClearEmptiesAll) {
    LocalCacheManager::Save("a", 1);
    LocalCacheManager::Save("b", 2);
    EXPECT_TRUE(LocalCacheManager::Remove("a"));
    EXPECT_FALSE(LocalCacheManager::Remove("a"));
    EXPECT_FALSE(LocalCacheManager::Exists("a"));
    EXPECT_TRUE(LocalCacheManager::Exists("b"));
    LocalCacheManager::Clear();
    EXPECT_FALSE(LocalCacheManager::Exists("b"));
}

} // namespace
} // namespace pelto
