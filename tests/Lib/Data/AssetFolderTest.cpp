/*
 * Checks that the asset folder comes from a non-empty flag first, then from a non-empty
 * environment variable, then from the built-in path, with the process-wide variable saved before
 * the test and restored after it.
 */
#include "Lib/Data/AssetFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pelto {
namespace {

// Sets PELTO_ASSETS for one test and puts back what was there.
class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv(AssetFolder::EnvironmentVariable)) {
            saved_ = v;
        }
    }
    void TearDown() override {
        if (saved_) {
            setenv(AssetFolder::EnvironmentVariable, saved_->c_str(), 1);
        } else {
            unsetenv(AssetFolder::EnvironmentVariable);
        }
    }

private:
    // Holds no value when the variable was not set, which differs from being set to empty text:
    // TearDown unsets it in the first case and writes the empty text back in the second.
    std::optional<std::string> saved_;
};

TEST_F(AssetFolderTest, TheFlagWinsThenTheEnvironmentThenTheBuiltInFolder) {
    setenv(AssetFolder::EnvironmentVariable, "/from/env", 1);
    EXPECT_EQ(AssetFolder::Resolve("/from/flag", "/built/in"), "/from/flag");
    EXPECT_EQ(AssetFolder::Resolve("", "/built/in"), "/from/env");
    setenv(AssetFolder::EnvironmentVariable, "", 1);
    EXPECT_EQ(AssetFolder::Resolve("", "/built/in"), "/built/in") << "an empty variable counts as unset";
    unsetenv(AssetFolder::EnvironmentVariable);
    EXPECT_EQ(AssetFolder::Resolve("", "/built/in"), "/built/in");
}

} // namespace
} // namespace pelto
