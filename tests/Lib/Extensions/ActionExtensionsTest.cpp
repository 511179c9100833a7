/*
 * Checks that each ready-made empty action is one shared object that can be called without a null
 * check.
 */
#include "Lib/Extensions/ActionExtensions.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(ActionExtensionsTest, TheEmptyActionsAreSharedCallableAndDoNothing) {
    // Addresses are compared, so each accessor has to return a reference to one lasting object and
    // not a fresh copy.
    EXPECT_EQ(&ActionExtensions::EmptyAction(), &ActionExtensions::EmptyAction());
    EXPECT_EQ(&ActionExtensions::EmptyActionInt(), &ActionExtensions::EmptyActionInt());
    EXPECT_EQ(&ActionExtensions::EmptyActionFloat(), &ActionExtensions::EmptyActionFloat());
    EXPECT_EQ(&ActionExtensions::EmptyActionBool(), &ActionExtensions::EmptyActionBool());
    // ASSERT stops the test here if an action holds nothing, before the calls below would use it.
    ASSERT_TRUE(ActionExtensions::EmptyAction());
    ASSERT_TRUE(ActionExtensions::EmptyActionInt());
    ASSERT_TRUE(ActionExtensions::EmptyActionFloat());
    ASSERT_TRUE(ActionExtensions::EmptyActionBool());
    ActionExtensions::EmptyAction()();
    ActionExtensions::EmptyActionInt()(3);
    ActionExtensions::EmptyActionFloat()(0.5f);
    ActionExtensions::EmptyActionBool()(true);
}

} // namespace
} // namespace pelto
