#include "App/CommandLine.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(CommandLineTest, GoodArgumentsAreRead) {
    ParseResult r = ParseCommandLine({"--headless", "--frames", "120", "--fixed-dt", "0.02", "--seed",
                                      "4294967295", "--data-dir", "/tmp/x", "--summary"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.frames, 120);
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 0.02);
    EXPECT_EQ(r.options.seed, 4294967295u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_TRUE(r.options.summary);

    ParseResult defaults = ParseCommandLine({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_FALSE(defaults.options.frames.has_value());
    EXPECT_DOUBLE_EQ(defaults.options.fixedDt, 1.0 / 60.0);
}

TEST(CommandLineTest, BadArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "ten"},
        {"--frames", "1e3"},
        {"--fixed-dt", "0"},
        {"--fixed-dt", "2"},
        {"--fixed-dt", "nan"},
        {"--fixed-dt", "x"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--data-dir"},
        {"--data-dir", ""},
        {"headless"},
        {"save"},
        {"save", "dump"},
        {"save", "import"},
        {"save", "import", "--data-dir", "d"},
        {"save", "show", "--frames", "3"},
        {"save", "show", "extra"},
        {"--headless", "save", "show"},
        {"--audio"},
        {"--audio", ""},
        {"--audio", "wave:"},
        {"--audio", "wave"},
        {"--audio", "loud"},
        {"--audio", "NULL"},
        {"save", "show", "--audio", "null"},
    };
    for (const auto& args : cases) {
        ParseResult r = ParseCommandLine(args);
        EXPECT_NE(r.error, "") << args.front() << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(CommandLineTest, TheAudioOutputIsNullOrAWaveFileAndUnsetByDefault) {
    EXPECT_EQ(ParseCommandLine({}).options.audio, "");
    for (const char* output : {"null", "wave:run.wav", "wave:/tmp/a b/run.wav"}) {
        ParseResult r = ParseCommandLine({"--headless", "--audio", output});
        EXPECT_EQ(r.error, "") << output;
        EXPECT_EQ(r.options.audio, output);
    }
    EXPECT_NE(std::string(Usage()).find("--audio null|wave:FILE"), std::string::npos);
}

TEST(CommandLineTest, SaveCommandsTakeTheirTextAndTheDataFolder) {
    ParseResult show = ParseCommandLine({"save", "show", "--data-dir", "/tmp/d"});
    EXPECT_EQ(show.error, "");
    EXPECT_EQ(show.options.save, SaveCommand::Show);
    EXPECT_EQ(show.options.dataDir, "/tmp/d");
    EXPECT_EQ(ParseCommandLine({"save", "export"}).options.save, SaveCommand::Export);
    ParseResult import = ParseCommandLine({"save", "import", "abc=="});
    EXPECT_EQ(import.error, "");
    EXPECT_EQ(import.options.save, SaveCommand::Import);
    EXPECT_EQ(import.options.importText, "abc==");
}

} // namespace
} // namespace pelto
