/*
 * Checks the text helpers: parsing of numbers, lists, colours, layer names and versions, a test
 * for characters Shift-JIS lacks, compression to base64 text, and records written as XML. Most
 * tests run a table of inputs with expected results and print the input on failure. Refused input
 * is told apart by exception type, while colours and layer names fall back to a fixed value. The
 * layer tests have a fixture of their own because they change the shared layer names.
 */
#include "Lib/Extensions/StringExtensions.h"

#include "Engine/Codec/Deflate.h"
#include "Engine/Core/Layers.h"
#include "Engine/Math/Color32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

TEST(StringExtensionsTest, ToIntReadsSignedDecimalsWithSurroundingWhitespace) {
    struct Case {
        std::string text;
        int value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"  12 ", 12},
        {"\t-3\r\n", -3},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::ToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(StringExtensionsTest, ToIntRefusesWhatIsNotADecimalInt) {
    // Text that is not a decimal number is an invalid_argument, and a number that does not fit is
    // an out_of_range. The last entry is a digit outside ASCII, which does not count as one.
    for (const char* text :
         {"", " ", "-", "+", "abc", "1.5", "1e3", "0x10", "--1", "+-1", "1 2", "1,2", "١"}) {
        EXPECT_THROW(StringExtensions::ToInt(text), std::invalid_argument) << '"' << text << '"';
    }
    // One above INT_MAX, one below INT_MIN, and a number too large even for 64 bits.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999"}) {
        EXPECT_THROW(StringExtensions::ToInt(text), std::out_of_range) << text;
    }
}

TEST(StringExtensionsTest, ToColorParsesHtmlColoursAndFallsBackToMagenta) {
    struct Case {
        std::string text;
        Color32 color;
    };
    // Six digits give an opaque colour, eight carry the alpha last (hex 80 is 128), and three are
    // doubled. Five digits fit no form, so the result is magenta and no exception.
    const Case cases[] = {
        {"#FF8000", {255, 128, 0, 255}}, {"#0000ff80", {0, 0, 255, 128}},  {"#fff", {255, 255, 255, 255}},
        {"Teal", {0, 128, 128, 255}},    {"nonsense", {255, 0, 255, 255}}, {"", {255, 0, 255, 255}},
        {"#12345", {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color32(StringExtensions::ToColor(c.text)), c.color) << '"' << c.text << '"';
    }
}

class StringExtensionsLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layers::Define(9, "Snow");
        // Layer 31 is the highest bit of an int mask, where the result turns negative.
        Layers::Define(31, "Top");
    }
    void TearDown() override {
        // Clears only the game layers; the built-in names such as Default and Water, which the
        // tests rely on, stay defined.
        for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
            Layers::Define(i, "");
        }
    }
};

TEST_F(StringExtensionsLayerTest, LayerNamesGiveIndicesAndMasks) {
    struct Case {
        std::string name;
        int layer;
        int mask;
    };
    // A mask is 1 shifted by the layer's index: Water is 4, so 1 << 4 = 16, and layer 31 sets the
    // sign bit, which reads as INT_MIN. The lower-case "snow" shows that names compare exactly.
    const Case cases[] = {
        {"Default", 0, 1},     {"Water", 4, 16},         {"Snow", 9, 1 << 9},
        {"Top", 31, INT_MIN},  {"Nowhere", -1, INT_MIN}, // -1 & 31 is 31
        {"snow", -1, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::ToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(StringExtensions::ToLayerMask(c.name), c.mask) << c.name;
    }
}

TEST_F(StringExtensionsLayerTest, AMaskOfSeveralNamesOrsTheirBits) {
    EXPECT_EQ(StringExtensions::ToLayerMask(std::vector<std::string>{}), 0);
    EXPECT_EQ(StringExtensions::ToLayerMask(std::vector<std::string>{"Default", "Water", "Snow"}),
              1 | 16 | 1 << 9);
    // A name that is not found is not skipped: its index -1 contributes bit 31.
    EXPECT_EQ(StringExtensions::ToLayerMask(std::vector<std::string>{"Water", "Unknown"}), 16 | INT_MIN);
}

TEST(StringExtensionsTest, ToIntListSplitsAtCommas) {
    struct Case {
        std::optional<std::string> text;
        std::vector<int> list;
    };
    // A missing text and an empty one both give an empty list. Spaces around an item are allowed,
    // as in ToInt.
    const Case cases[] = {
        {std::nullopt, {}}, {"", {}}, {"7", {7}}, {"1,2,3", {1, 2, 3}}, {" 4 , -5,+6", {4, -5, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::ToIntList(c.text), c.list) << c.text.value_or("(missing)");
    }
    // An empty piece beside a comma is refused and not skipped. A single space is not empty text,
    // so it is parsed as an item and fails.
    for (const char* text : {"1,,2", "1,", ",1", "1;2", "a", " "}) {
        EXPECT_THROW(StringExtensions::ToIntList(text), std::invalid_argument) << '"' << text << '"';
    }
}

TEST(StringExtensionsTest, CheckPictographFindsWhatShiftJisCannotCarry) {
    struct Case {
        std::string text;
        bool pictograph;
    };
    // The result is about the encoding, not about emoji: Hangul, an accented Latin letter and a
    // byte that is not valid UTF-8 are reported too, while half-width katakana pass.
    const Case cases[] = {
        {"", false},     {"Player 1", false}, {"こんにちは世界", false}, {"C:\\~", false},
        {"ｱｲｳ", false},  {"😀", true},         {"Nice 👍", true},          {"한글", true},
        {"naïve", true}, {"\xFF", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::CheckPictograph(c.text), c.pictograph) << c.text;
    }
}

TEST(StringExtensionsTest, CompareVersionOrdersPartsAsNumbers) {
    struct Case {
        std::string a;
        std::string b;
        int sign;
    };
    // Parts compare as numbers, so 10 is above 9 and 01 equals 1. When all shared parts are equal,
    // the version with fewer parts is the lower one.
    const Case cases[] = {
        {"1.2.10", "1.2.9", 1},
        {"1.2.9", "1.2.10", -1},
        {"1.2", "1.2", 0},
        {"2.0", "10.0", -1},
        {"1.0", "1.0.0", -1},
        {"1.0.0", "1.0", 1},
        {"01.2", "1.2", 0},
        {"1.0.1", "1.0.0", 1},
        {"abc", "abc", 0},                // equal texts are equal before anything is parsed
        {"2147483647", "-2147483648", 1}, // a difference beyond the int range keeps its sign
        {"-2147483648", "2147483647", -1},
    };
    for (const Case& c : cases) {
        const int result = StringExtensions::CompareVersion(c.a, c.b);
        // The size of the result varies with the parts, so only its sign is compared here.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " against " << c.b << " gave " << result;
    }
    EXPECT_EQ(StringExtensions::CompareVersion("1.2.10", "1.2.7"), 3)
        << "the difference of the first unequal parts";
    // Each pair has a part that is no number at the first place where the comparison could be
    // decided, such as the empty part in "1..0".
    for (const auto& [a, b] : {std::pair{"1.x", "1.0"}, {"1.0", "1..0"}, {"", "1"}, {"1.0-beta", "1.0.1"}}) {
        EXPECT_THROW(StringExtensions::CompareVersion(a, b), std::invalid_argument) << a << " against " << b;
    }
}

TEST(StringExtensionsTest, IsVersionFindsThreeDottedNumbersAnywhere) {
    struct Case {
        std::string text;
        bool version;
    };
    // Three runs of ASCII digits joined by single dots must appear somewhere. In "a1.2.b3.4.5" the
    // first try breaks off at the b, and 3.4.5 then matches.
    const Case cases[] = {
        {"1.2.3", true},       {"v1.2.3-beta", true}, {"10.20.30", true}, {"1.2.3.4", true},
        {"a1.2.b3.4.5", true}, {"1.2", false},        {"", false},        {"1.2.x", false},
        {"1..2.3", false},     {"1.2.", false},       {".1.2", false},    {"１.２.３", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::IsVersion(c.text), c.version) << c.text;
    }
    // There is no third number, so the search must fail over 400,001 characters; starting again at
    // each digit would rescan the long run every time.
    EXPECT_FALSE(StringExtensions::IsVersion(std::string(200000, '7') + "." + std::string(200000, '8')))
        << "long runs of digits";
}

TEST(StringExtensionsTest, CompressionOfNothingIsTheEmptyDeflateStream) {
    // Empty text is compressed like any other: the result is a complete stream, not an empty
    // string.
    EXPECT_EQ(StringExtensions::Compression(""), "AwA=");
    EXPECT_EQ(StringExtensions::DeCompression("AwA="), "");
    EXPECT_EQ(StringExtensions::Compression("hello"), "y0jNyckHAA==") << "raw deflate, no zlib header";
}

TEST(StringExtensionsTest, CompressedTextRoundTrips) {
    // The fixed seed gives the same text on each run. Its characters range from '!' to 'z' and
    // hardly compress, the opposite of the long run of z below.
    std::mt19937 random(11);
    std::string noisy;
    for (int i = 0; i < 5000; ++i) {
        noisy += static_cast<char>('!' + random() % 90);
    }
    // The length 10 is passed because a plain literal would end at the zero byte, leaving only
    // "nul".
    const std::string texts[] = {
        "a", "日本語のテキスト", std::string("nul\0inside", 10), "\r\n\t ", noisy, std::string(100000, 'z'),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(StringExtensions::DeCompression(StringExtensions::Compression(text)), text)
            << text.substr(0, 20);
    }
}

TEST(StringExtensionsTest, LongCompressedTextBreaksItsLinesEvery76Characters) {
    std::mt19937 random(3);
    // Random letters hold about 4.7 bits each, so 3000 of them need roughly 1760 bytes, or some
    // 2350 base64 characters: about 31 lines.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += static_cast<char>('a' + random() % 26);
    }
    const std::string compressed = StringExtensions::Compression(text);
    std::vector<std::string> lines;
    size_t start = 0;
    // Cuts at each CR LF: the line ends before the pair, and the next search starts two characters
    // on.
    for (size_t at = compressed.find("\r\n"); at != std::string::npos; at = compressed.find("\r\n", start)) {
        lines.push_back(compressed.substr(start, at - start));
        start = at + 2;
    }
    // The rest after the last break; it would be empty if the text ended with a break.
    lines.push_back(compressed.substr(start));
    ASSERT_GT(lines.size(), 2u);
    // Leaves out the last line, which may be shorter.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 76u) << "line " << i;
    }
    EXPECT_GT(lines.back().size(), 0u) << "no break at the end";
    EXPECT_LE(lines.back().size(), 76u);
    // The first break stands at index 76; 78 is a full line plus its two break characters.
    EXPECT_EQ(compressed.find_first_of("\r\n", 0) % 78, 76u);
}

TEST(StringExtensionsTest, DeCompressionRefusesDamagedText) {
    EXPECT_THROW(StringExtensions::DeCompression("not base64!"), std::invalid_argument);
    // The stream of the empty text without its padding, which is required.
    EXPECT_THROW(StringExtensions::DeCompression("AwA"), std::invalid_argument);
    EXPECT_THROW(StringExtensions::DeCompression("AAAA"), DeflateError); // a stored block cut short
    const std::string whole = StringExtensions::Compression(std::string(3000, 'q') + "end");
    // Eight characters fewer cut off the end of the stream. Any std::exception will do, whichever
    // stage notices the damage.
    EXPECT_THROW(StringExtensions::DeCompression(whole.substr(0, whole.size() - 8)), std::exception);
}

// A record with one member of every kind the form carries.
struct Sample {
    // Name of the root element. Reading checks it, so XML with another root is refused.
    static constexpr const char* ContractName = "Sample";

    int64_t when = 0;
    std::optional<std::string> name;
    int32_t count = 0;
    bool flag = false;
    std::optional<std::vector<int32_t>> ids;
    std::optional<std::vector<int64_t>> times;

    void WriteContract(DataContractWriter& writer) const {
        // The order of these calls does not decide the output: the XML expected below has the
        // members sorted by name, from Count to When.
        writer.Long("When", when).String("Name", name).Int("Count", count).Bool("Flag", flag);
        writer.IntArray("Ids", ids).LongArray("Times", times);
    }
    static Sample ReadContract(const DataContractReader& reader) {
        // Members are looked up by name. Absent numbers and flags become their defaults, while the
        // optional members stay unset, so missing and empty remain distinct.
        Sample sample;
        sample.when = reader.Long("When").value_or(0);
        sample.name = reader.String("Name");
        sample.count = reader.Int("Count").value_or(0);
        sample.flag = reader.Bool("Flag").value_or(false);
        sample.ids = reader.IntArray("Ids");
        sample.times = reader.LongArray("Times");
        return sample;
    }
    // Compares every member, so the round trips notice one that is left out of writing or reading.
    friend bool operator==(const Sample&, const Sample&) = default;
};

TEST(StringExtensionsTest, RecordsWriteAsDataContractXmlAndReadBack) {
    Sample sample;
    sample.when = -5;
    // The outer spaces must survive and the < must be escaped as &lt;.
    sample.name = " a<b ";
    sample.count = 3;
    sample.flag = true;
    // An empty list is written as an empty element, whereas times, left unset, is written with
    // i:nil.
    sample.ids = std::vector<int32_t>{};
    const std::string xml = StringExtensions::DataToXML(sample);
    EXPECT_EQ(
        xml,
        "<Sample xmlns=\"http://schemas.datacontract.org/2004/07/\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><Count>3</Count><Flag>true</Flag><Ids "
        "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"/><Name> a&lt;b "
        "</Name><Times i:nil=\"true\" "
        "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"/><When>-5</When></Sample>");
    EXPECT_EQ(StringExtensions::XMLToData<Sample>(xml), sample);

    // Swaps the roles: now the name and ids are unset, and times holds values up to both ends of
    // the 64-bit range.
    sample.name = std::nullopt;
    sample.ids = std::nullopt;
    sample.times = std::vector<int64_t>{INT64_MIN, 0, INT64_MAX};
    EXPECT_EQ(StringExtensions::XMLToData<Sample>(StringExtensions::DataToXML(sample)), sample);
}

TEST(StringExtensionsTest, XmlOfAnotherRecordIsRefused) {
    // Well-formed XML with the wrong root raises the same error type as text that is no XML at
    // all.
    EXPECT_THROW(
        StringExtensions::XMLToData<Sample>("<GameData xmlns=\"http://schemas.datacontract.org/2004/07/\"/>"),
        DataContractError);
    EXPECT_THROW(StringExtensions::XMLToData<Sample>("not xml"), DataContractError);
    const Sample empty =
        StringExtensions::XMLToData<Sample>("<Sample xmlns=\"http://schemas.datacontract.org/2004/07/\"/>");
    EXPECT_EQ(empty, Sample()) << "missing members read as their defaults";
}

} // namespace
} // namespace pelto
