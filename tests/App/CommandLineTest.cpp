/*
 * Hands argument lists, without the program's name, straight to ParseCommandLine and checks the
 * options or the error that come back. An empty error means the arguments were accepted, so the
 * tests look at it before they trust the options. Where the wording of an error or of the usage
 * matters, they search for a fragment, which leaves the text around it free to change.
 */
#include "App/CommandLine.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(CommandLineTest, GoodArgumentsAreRead) {
    // The seed is the largest value 32 unsigned bits hold; 4294967296, one more, is among the
    // refused arguments.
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
    // A frame count that was not given stays unset, which keeps it apart from a given 0.
    EXPECT_FALSE(defaults.options.frames.has_value());
    EXPECT_DOUBLE_EQ(defaults.options.fixedDt, 1.0 / 60.0);
}

TEST(CommandLineTest, BadArgumentsAreRefusedWithAReason) {
    // The cases cover missing values, half-read numbers such as "1e3", values out of range, stray
    // words and flags that do not go together. The sizes 63x960 and 540x8193 lie one step outside
    // the limits of 64 and 8192, which another test accepts. A screenshot without --frames is
    // refused, and so are frames, audio or a screenshot beside a save command.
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
        {"--size"},
        {"--size", "540"},
        {"--size", "540x"},
        {"--size", "x960"},
        {"--size", "540X960"},
        {"--size", "540x960x2"},
        {"--size", "-540x960"},
        {"--size", "63x960"},
        {"--size", "540x8193"},
        {"--size", "0x0"},
        {"--size", "54 0x960"},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--screenshot", "--frames", "5"},
        {"--screenshot", "shot.png"},
        {"--frames", "5", "--screenshot", "shot.png", "--size", "big"},
        {"save", "show", "--screenshot", "shot.png"},
        {"course", "1", "--size", "540x960"},
    };
    for (const auto& args : cases) {
        ParseResult r = ParseCommandLine(args);
        // The failure message reads front(), so each case needs at least one argument; no
        // arguments at all is a valid call anyway.
        EXPECT_NE(r.error, "") << args.front() << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(CommandLineTest, TheWindowSizeScreenshotAndProfileAreRead) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        std::string screenshot;
        bool fixedDtGiven;
    };
    // The first case pins the defaults, 540 by 960. "64x8192" takes both limits at once, a file
    // name with a space stays whole, and 0 frames is accepted beside a screenshot.
    const std::vector<Case> cases = {
        {{}, 540, 960, "", false},
        {{"--size", "720x1280"}, 720, 1280, "", false},
        {{"--size", "64x8192"}, 64, 8192, "", false},
        {{"--frames", "5", "--screenshot", "a b/shot.png"}, 540, 960, "a b/shot.png", false},
        {{"--screenshot", "/tmp/s.png", "--frames", "0", "--fixed-dt", "0.5"}, 540, 960, "/tmp/s.png", true},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        // The case with no arguments has no args[0] to print.
        ASSERT_EQ(r.error, "") << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(r.options.width, c.width);
        EXPECT_EQ(r.options.height, c.height);
        EXPECT_EQ(r.options.screenshot, c.screenshot);
        // The step holds 1/60 by default, so its value alone could not show whether it was given;
        // this flag does.
        EXPECT_EQ(r.options.fixedDtGiven, c.fixedDtGiven);
        EXPECT_FALSE(r.options.profile);
    }
    EXPECT_TRUE(ParseCommandLine({"--profile"}).options.profile);
    EXPECT_NE(ParseCommandLine({"--screenshot", "s.png"}).error.find("--frames"), std::string::npos)
        << "says what is missing";
    const std::string usage = Usage();
    // Ties the usage text to the parser, so that a flag dropped from the text is noticed.
    for (const char* flag : {"--size WxH", "--screenshot", "--profile"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

TEST(CommandLineTest, TheAudioOutputIsNullOrAWaveFileAndUnsetByDefault) {
    // Empty means that no output was named, which differs from "null" asked for by name.
    EXPECT_EQ(ParseCommandLine({}).options.audio, "");
    for (const char* output : {"null", "wave:run.wav", "wave:/tmp/a b/run.wav"}) {
        ParseResult r = ParseCommandLine({"--headless", "--audio", output});
        EXPECT_EQ(r.error, "") << output;
        // The option keeps the text just as given, so whoever reads it still has to split off the
        // "wave:" prefix.
        EXPECT_EQ(r.options.audio, output);
    }
    EXPECT_NE(std::string(Usage()).find("--audio null|wave:FILE"), std::string::npos);
}

TEST(CommandLineTest, SaveCommandsTakeTheirTextAndTheDataFolder) {
    // The data folder is the one run option shown to go with a save command here; --frames and
    // --audio are refused beside it.
    ParseResult show = ParseCommandLine({"save", "show", "--data-dir", "/tmp/d"});
    EXPECT_EQ(show.error, "");
    EXPECT_EQ(show.options.save, SaveCommand::Show);
    EXPECT_EQ(show.options.dataDir, "/tmp/d");
    EXPECT_EQ(ParseCommandLine({"save", "export"}).options.save, SaveCommand::Export);
    ParseResult import = ParseCommandLine({"save", "import", "abc=="});
    EXPECT_EQ(import.error, "");
    EXPECT_EQ(import.options.save, SaveCommand::Import);
    // The text is passed on as it stands, its equals signs included.
    EXPECT_EQ(import.options.importText, "abc==");
}

TEST(CommandLineTest, ACourseStageNumberThatIsWrongIsToldWhatIsWrongWithIt) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Numbers too long for an int are still told apart: the negative one is judged by its sign
    // like -2, the positive one is called far beyond the last stage. 1000001 is one past the last
    // stage and is told the exact limit.
    const Case cases[] = {
        {"abc", "'abc' is not a whole number"},
        {"2.5", "'2.5' is not a whole number"},
        {"", "the stage number is empty"},
        {"-", "'-' is not a whole number"},
        {"0", "stages start at 1, not 0"},
        {"-2", "stages start at 1, not -2"},
        {"-99999999999", "stages start at 1, not -99999999999"},
        {"99999999999", "'99999999999' is far beyond the last stage"},
        {"1000001", "the last stage is 1000000, not 1000001"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseCommandLine({"course", c.text});
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << ": " << r.error;
        // A refused number must leave the stage unset, not at 0 or at some clamped value.
        EXPECT_FALSE(r.options.course) << c.text;
    }
    // Both ends of the range are accepted, and "+7" reads as 7, just as std::stoi reads it.
    for (const char* good : {"1", "+7", "1000000"}) {
        const ParseResult r = ParseCommandLine({"course", good});
        EXPECT_EQ(r.error, "") << good;
        EXPECT_EQ(r.options.course, std::stoi(good)) << good;
    }
}

TEST(CommandLineTest, SaveImportTakesADashForStandardInput) {
    // A lone dash counts as the text to import and not as a flag. The parser reads no input
    // itself; it leaves "-" for its caller to act on.
    const ParseResult r = ParseCommandLine({"save", "import", "-", "--stage", "runner"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.save, SaveCommand::Import);
    EXPECT_EQ(r.options.importText, "-");
    EXPECT_NE(ParseCommandLine({"save", "import"}).error.find("standard input"), std::string::npos);
}

} // namespace
} // namespace pelto
