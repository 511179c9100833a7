/*
 * Pins the JSON text that Serialization writes for lists and dictionaries, and how strictly it
 * reads them. The round trips write a wrapper with ToJson, parse that text with JsonText and
 * rebuild a wrapper with ReadJson. Comparisons are on exact strings, so a change of member name,
 * order or spacing fails here.
 */
#include "Lib/Data/Serialization.h"

#include "Engine/Storage/JsonText.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

TEST(SerializationTest, AListIsWrittenAsTheTargetMemberAndReadBack) {
    Serialization<std::string> wrapper({"a", "b\"c"});
    EXPECT_EQ(wrapper.ToJson(), R"({"target":["a","b\"c"]})");
    auto read = Serialization<std::string>::ReadJson(JsonText::Parse(wrapper.ToJson()));
    EXPECT_EQ(read.ToList(), (std::vector<std::string>{"a", "b\"c"}));
    // An empty list still writes its target member, which reading requires: a bare {} is refused
    // below.
    EXPECT_EQ(Serialization<float>(std::vector<float>{}).ToJson(), R"({"target":[]})");
}

TEST(SerializationTest, ReadingIsStrictAboutShapeAndTypes) {
    // The last entry has the right shape, but 1e40 exceeds the largest float, about 3.4e38.
    const char* bad[] = {R"([1])", R"({})", R"({"target":1})", R"({"target":["1"]})", R"({"target":[1e40]})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Serialization<float>::ReadJson(JsonText::Parse(text)), std::invalid_argument);
    }
    EXPECT_THROW(JsonText::Parse("{"), std::invalid_argument);
    EXPECT_EQ(Serialization<float>::ReadJson(JsonText::Parse(R"({"target":[2, 0.5]})")).ToList(),
              (std::vector<float>{2.0f, 0.5f}));
}

TEST(SerializationTest, ADictionaryIsWrittenAsKeysAndValuesInItsOrder) {
    // std::map sorts its keys, so b, a goes in and a, b comes out.
    Serialization<std::string, int> wrapper(std::map<std::string, int>{{"b", 2}, {"a", 1}});
    EXPECT_EQ(wrapper.ToJson(), R"({"keys":["a","b"],"values":[1,2]})");
    auto read = Serialization<std::string, int>::ReadJson(JsonText::Parse(wrapper.ToJson()));
    EXPECT_EQ(read.ToDictionary(), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(read.keys, (std::vector<std::string>{"a", "b"}));
}

TEST(SerializationTest, ReadingADictionaryPairsUpToTheShorterList) {
    auto read = Serialization<std::string, bool>::ReadJson(
        JsonText::Parse(R"({"keys":["x","y","z"],"values":[true,false]})"));
    // The third key, z, has no value and is dropped without an error.
    EXPECT_EQ(read.ToDictionary(), (std::map<std::string, bool>{{"x", true}, {"y", false}}));
}

TEST(SerializationTest, ARepeatedKeyIsAnError) {
    using Dictionary = Serialization<std::string, int>;
    EXPECT_THROW(Dictionary::ReadJson(JsonText::Parse(R"({"keys":["a","a"],"values":[1,2]})")),
                 std::invalid_argument);
}

} // namespace
} // namespace pelto
