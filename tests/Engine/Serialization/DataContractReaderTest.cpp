/*
 * Checks a reader for records written as data contract XML. The constructor takes the text and the
 * expected root name and refuses a text that is malformed or isn't that record; the typed
 * accessors then convert one member at a time and report a bad value when it is read. An absent
 * member gives nullopt, while unusable text throws DataContractError. Record wraps members in a
 * valid root, and ErrorOf and Mentions turn a thrown error into something a test can match. The
 * last test compares two spellings of one record through Answers.
 */
#include "Engine/Serialization/DataContractReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace pelto {
namespace {

// The default namespace of a record, compared in full: the same text with a further name after the
// last slash is refused as another namespace.
const std::string ContractNs = "http://schemas.datacontract.org/2004/07/";
const std::string InstanceNs = "http://www.w3.org/2001/XMLSchema-instance";
const std::string ArraysNs = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

std::string Record(const std::string& members) {
    // Declares the default namespace and the prefix i for nil marks, but no prefix for arrays, so
    // a member that holds an array must declare its own.
    return "<R xmlns=\"" + ContractNs + "\" xmlns:i=\"" + InstanceNs + "\">" + members + "</R>";
}

// The message of the DataContractError the call throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        // Other exception types pass through and fail the test, so a wrong kind of error isn't
        // taken for an expected one.
        call();
    } catch (const DataContractError& e) {
        return e.what();
    }
    return "";
}

testing::AssertionResult Mentions(const std::string& error, const std::string& part) {
    // Tested apart from the search below so that a call which threw nothing is reported as such
    // and not as a wrong message.
    if (error.empty()) {
        return testing::AssertionFailure() << "no error";
    }
    if (error.find(part) == std::string::npos) {
        return testing::AssertionFailure() << "\"" << error << "\" does not mention \"" << part << "\"";
    }
    return testing::AssertionSuccess();
}

TEST(DataContractReaderTest, TheSavedRecordReadsBack) {
    const std::string xml =
        "<GameData xmlns=\"http://schemas.datacontract.org/2004/07/\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><Data0>1</Data0><Data1>1.0.0</Data1><Data10 "
        "i:nil=\"true\" "
        "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"/><Data11>false</"
        "Data11><Data12 xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"><a:long>0</"
        "a:long><a:long>0</a:long><a:long>0</a:long></Data12><Data2>2</Data2><Data3>0</Data3><Data4>0</"
        "Data4><Data5>5</Data5><Data6>3</Data6><Data7>0</Data7><Data8 "
        "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"><a:int>1</a:int><a:int>2</"
        "a:int></Data8><Data9>0</Data9></GameData>";
    const DataContractReader reader(xml, "GameData");
    EXPECT_EQ(reader.contractName(), "GameData");
    EXPECT_EQ(reader.Long("Data0"), 1);
    EXPECT_EQ(reader.String("Data1"), "1.0.0");
    // A nil array and an absent one both read as nullopt, unlike an array element without items,
    // which is a list of length zero.
    EXPECT_EQ(reader.IntArray("Data10"), std::nullopt);
    EXPECT_EQ(reader.Bool("Data11"), false);
    EXPECT_EQ(reader.LongArray("Data12"), (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(reader.Long("Data2"), 2);
    EXPECT_EQ(reader.Int("Data5"), 5);
    EXPECT_EQ(reader.Int("Data6"), 3);
    EXPECT_EQ(reader.IntArray("Data8"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(reader.Int("Data9"), 0);
    EXPECT_EQ(reader.Int("Data13"), std::nullopt) << "a member the text lacks";
    EXPECT_EQ(reader.String("Data13"), std::nullopt);
    EXPECT_EQ(reader.LongArray("Data13"), std::nullopt);
}

// Names are matched by the namespace a prefix stands for, not by its spelling. The prefix for
// items is declared on the member itself for A and on the root for B, T uses a default namespace
// of its own, and the nil mark is accepted as 1 as well as true.
TEST(DataContractReaderTest, AnyDeclaredPrefixIsAccepted) {
    const std::string xml =
        "<d1:R xmlns:d1=\"" + ContractNs + "\" xmlns:x=\"" + InstanceNs + "\" xmlns:d3p1=\"" + ArraysNs +
        "\"><d1:A xmlns:d2p1=\"" + ArraysNs +
        "\"><d2p1:int>4</d2p1:int></d1:A><d1:B><d3p1:long>5</d3p1:long></d1:B><d1:S x:nil=\"true\"/>"
        "<T xmlns=\"" +
        ContractNs + "\">t</T><d1:N x:nil=\"1\"/></d1:R>";
    const DataContractReader reader(xml, "R");
    EXPECT_EQ(reader.IntArray("A"), (std::vector<int32_t>{4}));
    EXPECT_EQ(reader.LongArray("B"), (std::vector<int64_t>{5}));
    EXPECT_EQ(reader.String("S"), std::nullopt);
    EXPECT_EQ(reader.String("T"), "t");
    EXPECT_EQ(reader.IntArray("N"), std::nullopt);
}

TEST(DataContractReaderTest, DeclarationByteOrderMarkAndWhitespaceAreAccepted) {
    // The text opens with the three bytes of a UTF-8 byte order mark, which must be skipped before
    // the declaration. Space around numbers and booleans is trimmed, and space between array items
    // doesn't count as text.
    const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                            "<R xmlns:i=\"" +
                            InstanceNs + "\"\n   xmlns=\"" + ContractNs + "\">\n  <A xmlns:a=\"" + ArraysNs +
                            "\">\n    <a:int> 1 </a:int>\n    <a:int>2</a:int>\n  </A>\n"
                            "  <B>\ttrue\n</B>\n  <N>\n -7\n </N>\n</R>\n";
    const DataContractReader reader(xml, "R");
    EXPECT_EQ(reader.IntArray("A"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(reader.Bool("B"), true);
    EXPECT_EQ(reader.Int("N"), -7);
}

TEST(DataContractReaderTest, StringsKeepTheirTextExactly) {
    struct Case {
        std::string element;
        std::optional<std::string> text;
    };
    // Nothing is trimmed here, in contrast to numbers. An empty element is an empty string and a
    // nil one is nullopt, so the two stay distinct. A carriage return survives when written as a
    // character reference, while a raw one is normalised to a line feed.
    const Case cases[] = {
        {"<S/>", ""},
        {"<S></S>", ""},
        {"<S i:nil=\"true\"/>", std::nullopt},
        {"<S i:nil=\"false\">x</S>", "x"},
        {"<S>   </S>", "   "},
        {"<S> a b </S>", " a b "},
        {"<S>&lt;&gt;&amp;&quot;&apos;</S>", "<>&\"'"},
        {"<S>a&#xD;b&#13;c&#x1F600;</S>", "a\rb\rc😀"},
        {"<S>a\r\nb\rc</S>", "a\nb\nc"}, // line ends in the text itself are LF to any XML reader
        {"<S><![CDATA[<x> &amp;]]> y</S>", "<x> &amp; y"},
        {"<S>日本語</S>", "日本語"},
    };
    for (const Case& c : cases) {
        const DataContractReader reader(Record(c.element), "R");
        EXPECT_EQ(reader.String("S"), c.text) << c.element;
    }
}

TEST(DataContractReaderTest, NumbersAndBooleansFollowTheSchemaTypes) {
    const DataContractReader reader(
        Record("<A>+5</A><B>-2147483648</B><C>2147483647</C><D>007</D><E>-9223372036854775808</E>"
               "<F>1</F><G>0</G><H>false</H>"),
        "R");
    EXPECT_EQ(reader.Int("A"), 5);
    EXPECT_EQ(reader.Int("B"), INT32_MIN);
    EXPECT_EQ(reader.Int("C"), INT32_MAX);
    EXPECT_EQ(reader.Int("D"), 7);
    EXPECT_EQ(reader.Long("E"), INT64_MIN);
    // The same member was read as a 32-bit value above: the accessor chooses the type, the text
    // doesn't carry one.
    EXPECT_EQ(reader.Long("C"), INT32_MAX);
    EXPECT_EQ(reader.Bool("F"), true);
    EXPECT_EQ(reader.Bool("G"), false);
    EXPECT_EQ(reader.Bool("H"), false);
}

TEST(DataContractReaderTest, BadValuesAreErrorsNamingTheMember) {
    struct Case {
        std::string element;
        std::function<void(const DataContractReader&)> read;
        std::string mentions;
    };
    // The results are dropped on purpose, since these calls matter for what they throw.
    const auto readInt = [](const DataContractReader& r) { r.Int("V"); };
    const auto readLong = [](const DataContractReader& r) { r.Long("V"); };
    const auto readBool = [](const DataContractReader& r) { r.Bool("V"); };
    const auto readInts = [](const DataContractReader& r) { r.IntArray("V"); };
    const auto readLongs = [](const DataContractReader& r) { r.LongArray("V"); };
    const auto readString = [](const DataContractReader& r) { r.String("V"); };
    const std::string a = " xmlns:a=\"" + ArraysNs + "\"";
    // The range cases sit one past each limit, such as 2147483648 against a largest 32-bit value
    // of 2147483647. A nil int is an error although an absent one is nullopt. Array items are
    // counted from 0 in the messages, and an item with the right name in the wrong namespace is
    // refused too.
    const Case cases[] = {
        {"<V>True</V>", readBool, "not a boolean"},
        {"<V>yes</V>", readBool, "not a boolean"},
        {"<V></V>", readBool, "not a boolean"},
        {"<V>abc</V>", readInt, "not a whole number"},
        {"<V>1.5</V>", readInt, "not a whole number"},
        {"<V>1e3</V>", readInt, "not a whole number"},
        {"<V/>", readInt, "not a whole number"},
        {"<V>--1</V>", readInt, "not a whole number"},
        {"<V>0x10</V>", readInt, "not a whole number"},
        {"<V>2147483648</V>", readInt, "out of range for a 32-bit"},
        {"<V>-2147483649</V>", readInt, "out of range"},
        {"<V>9223372036854775808</V>", readLong, "out of range for a 64-bit"},
        {"<V i:nil=\"true\"/>", readInt, "nil"},
        {"<V i:nil=\"maybe\"/>", readString, "nil mark"},
        {"<V><W>1</W></V>", readInt, "elements where text belongs"},
        {"<V><W/></V>", readString, "elements where text belongs"},
        {"<V" + a + "><a:long>1</a:long></V>", readInts, "<a:long> where <int>"},
        {"<V><int>1</int></V>", readInts, "<int> where <int>"}, // an item out of the arrays namespace
        {"<V" + a + ">1</V>", readLongs, "text where <long>"},
        {"<V" + a + "><a:long i:nil=\"true\"/></V>", readLongs, "item 0 is nil"},
        {"<V" + a + "><a:int>1</a:int><a:int>x</a:int></V>", readInts, "item 1 is not a whole number"},
        {"<V><b:int>1</b:int></V>", readInts, "the prefix \"b\", which is not declared"},
    };
    for (const Case& c : cases) {
        // Built outside ErrorOf, so the constructor must accept all of these records; the errors
        // have to come from reading the member. That lets one bad value leave the other members
        // readable.
        const DataContractReader reader(Record(c.element), "R");
        const std::string error = ErrorOf([&] { c.read(reader); });
        EXPECT_TRUE(Mentions(error, c.mentions)) << c.element;
        EXPECT_TRUE(Mentions(error, "the member V of R")) << c.element;
    }
}

TEST(DataContractReaderTest, TextsThatAreNotTheRecordAreRefused) {
    struct Case {
        std::string xml;
        std::string mentions;
    };
    const std::string ns = " xmlns=\"" + ContractNs + "\"";
    // These faults concern the text as a whole, so the constructor alone must find them. The
    // character references include 0x110000, one past the last Unicode code point, and FFFE, which
    // XML doesn't allow. In the malformed UTF-8 case, C3 announces a second byte that the bracket
    // can't be. The zero byte is appended as a std::string, and the UTF-16 case passes its length
    // of 10, because a plain literal would end at its first zero.
    const Case cases[] = {
        {"", "no root element"},
        {"just text", "not XML"},
        {"<R" + ns + ">", "not XML"},
        {"<R" + ns + "><A>1</B></R>", "not XML"},
        {"<Other" + ns + "/>", "the root element is <Other>, not <R>"},
        {"<r" + ns + "/>", "not <R>"},
        {"<R/>", "in the namespace \"\""},
        {"<R xmlns=\"http://schemas.datacontract.org/2004/07/Game\"/>", "namespace"},
        {"<p:R/>", "prefix \"p\""},
        {"<R" + ns + "/><R" + ns + "/>", "more than one root"},
        {"<R" + ns + "/>tail", "not XML"},
        {"<R" + ns + ">stray<A>1</A></R>", "text between its members: \"stray\""},
        {"<R" + ns + "><A>1</A><A>2</A></R>", "A of R appears twice"},
        {"<R" + ns + " xmlns:i=\"" + InstanceNs + "\" i:nil=\"true\"/>", "is nil"},
        {"<R" + ns + "><A>&#0;</A></R>", "character reference"},
        {"<R" + ns + "><A>&#xFFFE;</A></R>", "character reference"},
        {"<R" + ns + "><A>&#x110000;</A></R>", "character reference"},
        {"<R" + ns + "><A>&#x;</A></R>", "character reference"},
        {"<R" + ns + "><A>&nbsp;</A></R>", "unknown entity"},
        {"<R" + ns + "><A>a & b</A></R>", "starts no reference"},
        {"<R" + ns + "><A>\x01</A></R>", "U+0001"},
        {std::string("<R") + ns + "/>" + std::string(1, '\0'), "U+0000"},
        {"<R" + ns + "><A>\xC3(</A></R>", "malformed UTF-8"},
        {std::string("\xFF\xFE<\0R\0/\0>\0", 10),
         "malformed UTF-8"}, // UTF-16 is not what records are stored as
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Mentions(ErrorOf([&] { DataContractReader(c.xml, "R"); }), c.mentions)) << c.xml;
    }
}

TEST(DataContractReaderTest, MembersOfOtherNamespacesAndUnknownMembersAreIgnored) {
    // Two elements called A belong to another namespace, so they neither hide the real A nor count
    // as a second one. Comments and processing instructions between members are passed over.
    const DataContractReader reader(Record("<Z>9</Z><x:A xmlns:x=\"urn:other\">8</x:A><A>1</A><A "
                                           "xmlns=\"urn:other\">7</A><!-- note --><?pi x?>"),
                                    "R");
    EXPECT_EQ(reader.Int("A"), 1);
    EXPECT_EQ(reader.Int("Z"), 9);
}

TEST(DataContractReaderTest, HostileShapesFailOrPassWithoutHarm) {
    // A reader that called itself once per level could run out of stack at 200000 levels, so
    // nesting this deep must end in an error or an answer, not a crash.
    std::string deep;
    for (int i = 0; i < 200000; ++i) {
        deep += "<d>";
    }
    std::string attributes;
    for (int i = 0; i < 20000; ++i) {
        // The running number keeps the names distinct, as XML forbids repeating an attribute on
        // one element.
        attributes += " i:a" + std::to_string(i) + "=\"1\"";
    }
    const std::string ns = " xmlns=\"" + ContractNs + "\" xmlns:i=\"" + InstanceNs + "\"";
    // Unclosed, very deep nesting.
    EXPECT_FALSE(ErrorOf([&] { DataContractReader("<R" + ns + ">" + deep, "R"); }).empty());
    // Closed deep nesting inside an ignored member, beside a real one.
    std::string closed = "<R" + ns + "><A>1</A><Z>" + deep;
    for (int i = 0; i < 200000; ++i) {
        closed += "</d>";
    }
    closed += "</Z></R>";
    const DataContractReader reader(closed, "R");
    EXPECT_EQ(reader.Int("A"), 1);
    // The deep member is harmless while nobody asks for it; asking must fail cleanly, without
    // walking into it by recursion.
    EXPECT_TRUE(Mentions(ErrorOf([&] { reader.String("Z"); }), "elements where text belongs"));
    // Many attributes on a member, none of them the nil mark.
    const DataContractReader many("<R" + ns + "><S" + attributes + ">s</S></R>", "R");
    EXPECT_EQ(many.String("S"), "s");
    // Entities a DTD declares are never expanded.
    const std::string laughs =
        "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><R" + ns + "><S>&b;</S></R>";
    // Expanding b would give 5 times 10 letters. Construction and reading are both inside the
    // call, so the refusal may come from either.
    EXPECT_TRUE(Mentions(ErrorOf([&] { DataContractReader(laughs, "R").String("S"); }), "unknown entity"));
}

TEST(DataContractReaderTest, ReadersMoveAndRefuseBadContractNames) {
    // The text is a temporary that is gone after this line, so the reader has to own what it
    // needs, and the move must carry that along without pointing back into the first reader.
    DataContractReader first(Record("<A>3</A>"), "R");
    DataContractReader second = std::move(first);
    EXPECT_EQ(second.Int("A"), 3);
    // The record itself is well formed, which leaves the contract name as the reason: one holds a
    // space, the other is empty. Neither can name an element.
    EXPECT_THROW(DataContractReader(Record(""), "a b"), std::invalid_argument);
    EXPECT_THROW(DataContractReader(Record(""), ""), std::invalid_argument);
}

// Every answer the reader can give about one member, errors included, as one line.
std::string Answers(const DataContractReader& reader, const std::string& name) {
    // Takes any accessor that returns an optional and gives its outcome as text. Nullopt becomes
    // "none", an empty string or list becomes "[]", and a bool prints as 1 or 0, so these outcomes
    // can't be confused.
    auto show = [](const auto& read) -> std::string {
        try {
            const auto value = read();
            if (!value) {
                return "none";
            }
            // Strings and vectors are told from plain values by having size() and begin(), at
            // compile time, because std::to_string wouldn't compile for them.
            if constexpr (requires {
                              value->size();
                              value->begin();
                          }) {
                std::string items;
                for (const auto& item : *value) {
                    // The empty std::string turns the chosen literal into a string, so that +
                    // joins text instead of adding pointers. Characters are kept as they are and
                    // numbers converted: "ab" gives [a,b] and the items 1 and -2 give [1,-2].
                    items += (items.empty() ? "" : ",") + std::string() + [&] {
                        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, char>) {
                            return std::string(1, item);
                        } else {
                            return std::to_string(item);
                        }
                    }();
                }
                return "[" + items + "]";
            } else {
                return std::to_string(*value);
            }
        } catch (const DataContractError& e) {
            // The message becomes part of the answer, so two readers that both fail but word it
            // differently still count as unequal.
            return std::string("error: ") + e.what();
        }
    };
    return "int " + show([&] { return reader.Int(name); }) + " | long " +
           show([&] { return reader.Long(name); }) + " | bool " + show([&] { return reader.Bool(name); }) +
           " | string " + show([&] { return reader.String(name); }) + " | ints " +
           show([&] { return reader.IntArray(name); }) + " | longs " +
           show([&] { return reader.LongArray(name); });
}

TEST(DataContractReaderTest, TheWritersOwnFormGivesTheSameAnswersAsAnyOtherSpellingOfIt) {
    // Each member as our writer spells it; the same record with a space between the members is read the
    // long way, and both must answer alike for every member and every type, errors included.
    const std::vector<std::string> members = {
        "<A>42</A>",
        "<B>-9223372036854775808</B>",
        "<C>true</C>",
        "<D>false</D>",
        "<E/>",
        "<F i:nil=\"true\"/>",
        "<G>a &lt;b&gt; &amp; &#xD;c &#x1F600;</G>",
        "<H xmlns:a=\"" + ArraysNs + "\"><a:int>1</a:int><a:int>-2</a:int></H>",
        "<I xmlns:a=\"" + ArraysNs + "\"><a:long>5249825043212345678</a:long></I>",
        "<J xmlns:a=\"" + ArraysNs + "\"/>",
        "<K i:nil=\"true\" xmlns:a=\"" + ArraysNs + "\"/>",
        "<L>99999999999</L>",
        "<M>+5</M>",
        "<N> 7</N>",
        "<O>1</O>",
        "<P>x\ty\nz</P>",
    };
    std::string quick, slow;
    for (const std::string& member : members) {
        quick += member;
        // The one space after each member is the sole difference between the two records, so any
        // unequal answer comes from the way the text is read.
        slow += member + " ";
    }
    const DataContractReader quickReader(Record(quick), "R");
    const DataContractReader slowReader(Record(slow), "R");
    // Z is in neither record, which compares the answers for an absent member as well.
    for (const char* name :
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Z"}) {
        EXPECT_EQ(Answers(quickReader, name), Answers(slowReader, name)) << name;
    }
    // Equal answers could both be wrong, so two values are also checked against what was written:
    // one with references and one at the lower 64-bit limit.
    EXPECT_EQ(quickReader.String("G"), "a <b> & \rc \U0001F600");
    EXPECT_EQ(quickReader.Long("B"), INT64_MIN);
}

} // namespace
} // namespace pelto
