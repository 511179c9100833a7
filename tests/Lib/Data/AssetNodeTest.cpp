/*
 * Checks the reading of JSON assets through AssetNode, where each node knows its path from the
 * root and checks type and range when a value is asked for. Good reads are compared with the
 * expected values, and bad ones go through Why, which turns the AssetError into its text so that
 * the file, the field and the reason can be compared.
 */
#include "Lib/Data/AssetNode.h"

#include "Lib/Data/AssetError.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace pelto {
namespace {

AssetNode Parse(const std::string& text) {
    return AssetNode::Parse(text, "content.json");
}

// Runs the read and returns the error's text, or a fixed text that matches no expected message. An
// exception of another type is not caught and fails the test.
std::string Why(const std::function<void()>& read) {
    try {
        read();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(AssetNodeTest, AFloatIsTheFloatNearestItsTextNotADoubleRoundedAgain) {
    // Just above the midpoint between 1 and the next float: read through a double it lands on the
    // midpoint and rounds down to 1; read as a float it is the float above.
    const char* text = "1.0000000596046447753906251";
    // Checks the example itself: if both ways of reading gave the same float here, the test would
    // prove nothing.
    ASSERT_NE(static_cast<float>(std::strtod(text, nullptr)), std::strtof(text, nullptr));
    const AssetNode root = Parse(std::string("{\"x\": ") + text + "}");
    EXPECT_EQ(root["x"].Float(), std::strtof(text, nullptr));
    EXPECT_EQ(root["x"].Double(), std::strtod(text, nullptr));
}

// The keys are written as b, a, c, d so that a sorted map would show. A node's path leaves out the
// file name, and list items add their index from 0, as in a[1].
TEST(AssetNodeTest, FieldsAreReadWithTheirTypeAndRangeAndKeepTheOrderWritten) {
    const AssetNode root =
        Parse(R"({"b": 2, "a": [1, 2.5, 3], "c": {"s": "text", "t": true}, "d": [0.5, 0.25, 1, 0.75]})");
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(root["b"].Int(0, 5), 2);
    EXPECT_EQ(root["a"].Vec3(), Vector3(1, 2.5f, 3));
    EXPECT_EQ(root["c"]["s"].String(), "text");
    EXPECT_TRUE(root["c"]["t"].Bool());
    EXPECT_EQ(root["d"].ColorValue(), Color(0.5f, 0.25f, 1, 0.75f));
    EXPECT_TRUE(root.Has("c"));
    EXPECT_FALSE(root.Has("e"));
    EXPECT_EQ(root["a"].Items()[1].path(), "a[1]");
}

TEST(AssetNodeTest, EachWrongReadNamesTheFileTheFieldAndWhatIsWrong) {
    const AssetNode root = Parse(R"({"n": 2.5, "s": "x", "o": {"deep": [1, 2]}, "r": [3, 1]})");
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // The value of n is 2.5, so it fails as a whole number, lies above the range 0 to 1 and lies
    // below the minimum of 3. Nested reads show the path growing step by step, from o.deep to
    // o.deep[1].
    const Case cases[] = {
        {[&] { root["missing"]; }, "content.json: missing: is missing"},
        {[&] { root["o"]["deep"]["x"]; }, "content.json: o.deep: must be an object"},
        {[&] { root["n"].Int(); }, "content.json: n: must be a whole number"},
        {[&] { root["n"].Float(0, 1); }, "content.json: n: must be from 0 to 1"},
        {[&] { root["n"].Float(3); }, "content.json: n: must be at least 3"},
        {[&] { root["s"].Float(); }, "content.json: s: must be a number"},
        {[&] { root["n"].String(); }, "content.json: n: must be a string"},
        {[&] { root["s"].Bool(); }, "content.json: s: must be true or false"},
        {[&] { root["o"]["deep"].Vec3(); }, "content.json: o.deep: must have 3 items"},
        {[&] { root["o"]["deep"].Items(3); }, "content.json: o.deep: must have at least 3 items"},
        {[&] { root["o"]["deep"].Items()[1].Float(0, 1); }, "content.json: o.deep[1]: must be from 0 to 1"},
        {[&] { root["r"].Range(); },
         "content.json: r: must be [least, most], the first not above the second"},
        {[&] { Parse("{\"a\": 1,}"); }, "content.json: is not JSON: "},
        {[&] { AssetNode::Load("/nonexistent/content.json"); }, "/nonexistent/content.json: is missing"},
    };
    for (const Case& c : cases) {
        const std::string why = Why(c.read);
        // Searching backwards from position 0 can only match at the very start, so this compares a
        // prefix. The JSON case needs that, as the parser's own details follow the fixed part.
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
    }
}

TEST(AssetNodeTest, AnAssetThatIsNoSaneFileCannotBeReadAndSaysWhy) {
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "folder.json", zero = dir.path() / "zero.json";
    std::filesystem::create_directory(folder);
    // The device gives zeros without end, so reading it to the end would never finish; it has to
    // be refused by its kind. The link has an ordinary .json name, so the name alone does not give
    // it away.
    std::filesystem::create_symlink("/dev/zero", zero);
    EXPECT_EQ(Why([&] { AssetNode::Load(folder); }),
              folder.string() + ": cannot be read: it is a folder, not a file");
    EXPECT_EQ(Why([&] { AssetNode::Load(zero); }),
              zero.string() + ": cannot be read: it is not a regular file (a device, a pipe or a socket)");
}

} // namespace
} // namespace pelto
