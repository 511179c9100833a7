/*
 * Checks the exact text that DataContractWriter produces, comparing whole documents rather than
 * parsed values. A writer is given its root name, members are added through chained calls, and
 * ToString renders what has been collected so far. Names and texts are checked as they are added,
 * so a refused call throws at once and the members accepted earlier stay as they were. One test
 * feeds the output back through DataContractReader to show that texts come through unchanged.
 */
#include "Engine/Serialization/DataContractWriter.h"

#include "Engine/Serialization/DataContractReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

// Must end in the closing bracket of the start tag, because Empty is made by cutting off that last
// character.
const std::string Open = "<R xmlns=\"http://schemas.datacontract.org/2004/07/\" "
                         "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">";
const std::string Arrays = "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"";

// A root with no members is a single self-closing tag, not a start tag followed by an end tag.
const std::string Empty = Open.substr(0, Open.size() - 1) + "/>";

std::string Record(const std::string& members) {
    return Open + members + "</R>";
}

TEST(DataContractWriterTest, TheSavedRecordComesOutByteForByte) {
    // Added in declaration order; written in ordinal order of the names.
    DataContractWriter writer("GameData");
    // Data10, Data11 and Data12 come out between Data1 and Data2, since the character '1' after
    // "Data" sorts before '2'. The null array still declares the a prefix, though it has no items
    // to use it.
    writer.Long("Data0", 1)
        .String("Data1", "1.0.0")
        .Long("Data2", 2)
        .Int("Data3", 0)
        .Int("Data4", 0)
        .Int("Data5", 5)
        .Int("Data6", 3)
        .Int("Data7", 0)
        .IntArray("Data8", std::vector<int32_t>{1, 2})
        .Int("Data9", 0)
        .IntArray("Data10", std::nullopt)
        .Bool("Data11", false)
        .LongArray("Data12", std::vector<int64_t>{0, 0, 0});
    EXPECT_EQ(
        writer.ToString(),
        "<GameData xmlns=\"http://schemas.datacontract.org/2004/07/\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><Data0>1</Data0><Data1>1.0.0</Data1><Data10 "
        "i:nil=\"true\" "
        "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"/><Data11>false</"
        "Data11><Data12 xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"><a:long>0</"
        "a:long><a:long>0</a:long><a:long>0</a:long></Data12><Data2>2</Data2><Data3>0</Data3><Data4>0</"
        "Data4><Data5>5</Data5><Data6>3</Data6><Data7>0</Data7><Data8 "
        "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"><a:int>1</a:int><a:int>2</"
        "a:int></Data8><Data9>0</Data9></GameData>");
}

TEST(DataContractWriterTest, EachKindOfValueHasItsForm) {
    struct Case {
        const char* what;
        DataContractWriter writer;
        std::string members;
    };
    // The writers start out empty and are filled by index below, so the order of these rows must
    // match those indexes.
    Case cases[] = {
        {"bounds", DataContractWriter("R"),
         "<I>-2147483648</I><L>-9223372036854775808</L><M>9223372036854775807</M>"},
        {"booleans", DataContractWriter("R"), "<F>false</F><T>true</T>"},
        {"strings", DataContractWriter("R"), "<E/><N i:nil=\"true\"/><S>a b</S>"},
        {"arrays", DataContractWriter("R"),
         "<E " + Arrays + "/><L " + Arrays + "><a:long>-1</a:long></L><N i:nil=\"true\" " + Arrays + "/>"},
        {"order", DataContractWriter("R"), "<B>0</B><Data10>0</Data10><Data2>0</Data2><a>0</a>"},
    };
    cases[0].writer.Long("M", INT64_MAX).Long("L", INT64_MIN).Int("I", INT32_MIN);
    cases[1].writer.Bool("T", true).Bool("F", false);
    // A null string is marked i:nil, while an empty one is a bare element, so the two stay
    // distinct in the output.
    cases[2].writer.String("S", "a b").String("N", std::nullopt).String("E", "");
    cases[3]
        .writer.IntArray("N", std::nullopt)
        .IntArray("E", std::vector<int32_t>{})
        .LongArray("L", std::vector<int64_t>{-1});
    // Ordinal: upper case before lower case, and "Data10" before "Data2".
    cases[4].writer.Int("a", 0).Int("Data2", 0).Int("Data10", 0).Int("B", 0);
    for (const Case& c : cases) {
        EXPECT_EQ(c.writer.ToString(), Record(c.members)) << c.what;
    }
    EXPECT_EQ(DataContractWriter("R").ToString(), Empty) << "no members";
}

TEST(DataContractWriterTest, OnlyMarkupCharactersAreEscapedAndCarriageReturnsAreReferenced) {
    DataContractWriter writer("R");
    // An XML parser turns a raw carriage return, alone or before a line feed, into a line feed, so
    // only a character reference preserves it. Tabs and line feeds can stay as they are, and
    // quotes need no escape outside attributes.
    writer.String("S", std::string("<a> & \"b\" 'c'\r\n\td\rü😀"));
    EXPECT_EQ(writer.ToString(), Record("<S>&lt;a&gt; &amp; \"b\" 'c'&#xD;\n\td&#xD;ü😀</S>"));
}

TEST(DataContractWriterTest, TextsSurviveAReadExactly) {
    // These are texts a reader could easily alter: blank ones it might trim, line ends it might
    // normalise, and "&amp;", which must not be unescaped twice.
    const std::string texts[] = {
        "",       " ",      "   ",         "\t",  "\n",  "\r",    "\r\n",   " lead",
        "trail ", " both ", "a\r\nb\rc\n", "<&>", "]]>", "&amp;", "日本語",
    };
    for (const std::string& text : texts) {
        DataContractWriter writer("R");
        writer.String("S", text);
        const DataContractReader reader(writer.ToString(), "R");
        EXPECT_EQ(reader.String("S"), text) << writer.ToString();
    }
}

TEST(DataContractWriterTest, TextXmlCannotCarryIsRefused) {
    // The first text needs its length given, or it would end at the NUL. The later ones are
    // malformed UTF-8: a byte that never occurs, a lead byte without its follower, an overlong NUL
    // and an encoded surrogate.
    const std::string texts[] = {
        std::string("a\0b", 3), "\x01", "bell\a", "\x1F", "\xFF", "\xC3", "\xC0\x80", "\xED\xA0\x80",
        "\xEF\xBF\xBE", // U+FFFE
    };
    for (const std::string& text : texts) {
        DataContractWriter writer("R");
        EXPECT_THROW(writer.String("Data1", text), DataContractError) << text;
    }
    DataContractWriter writer("R");
    try {
        writer.String("Data1", "ok\x02");
        ADD_FAILURE() << "a control character was accepted";
    } catch (const DataContractError& e) {
        EXPECT_NE(std::string(e.what()).find("Data1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("U+0002"), std::string::npos) << e.what();
    }
    EXPECT_EQ(writer.ToString(), Empty) << "nothing half-written";
}

TEST(DataContractWriterTest, BadOrRepeatedNamesAreRefused) {
    // XML itself would allow "ä" as a name, so the writer's rule is narrower than the standard's.
    for (const char* name : {"", "1a", "a b", "a:b", "<a>", "ä", "-a"}) {
        EXPECT_THROW(DataContractWriter{name}, std::invalid_argument) << name;
        DataContractWriter writer("R");
        EXPECT_THROW(writer.Int(name, 1), std::invalid_argument) << name;
    }
    DataContractWriter writer("R");
    writer.Int("Data5", 1);
    // A name counts as taken whatever the type of the second value, and the first value is kept.
    EXPECT_THROW(writer.Long("Data5", 2), std::invalid_argument);
    EXPECT_EQ(writer.ToString(), Record("<Data5>1</Data5>"));
}

} // namespace
} // namespace pelto
