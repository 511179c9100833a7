/*
 * Checks how ParseCommandLine and Usage treat the --stage, --bot and --tune flags. A list of
 * argument strings goes in and a ParseResult comes out, whose error is empty on success and
 * otherwise gives the reason. Calls without a registry are checked against the built-in modes.
 * Calls that pass a StageModeRegistry show that the accepted stage names, the accepted tunables
 * and the usage text all follow the registry given.
 */
#include "App/CommandLine.h"

#include "App/Modes/GameModes.h"
#include "App/Scenes/SnowballTuning.h"
#include "Game/Stage/StageModeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

TEST(StageFlagsTest, TheStageModeTheBotAndTuningAreRead) {
    ParseResult r = ParseCommandLine(
        {"--stage", "snowball", "--bot", "--tune", "failRadius=0.9", "--tune", "roadCount=5", "--headless"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.stage, "snowball");
    EXPECT_TRUE(r.options.bot);
    // A repeated --tune adds to the list rather than replacing the last value, and the texts are
    // kept unsplit in the order given.
    EXPECT_EQ(r.options.tunes, (std::vector<std::string>{"failRadius=0.9", "roadCount=5"}));

    ParseResult defaults = ParseCommandLine({});
    EXPECT_FALSE(defaults.options.stage.has_value()) << "the stored choice, else the default, is played";
    EXPECT_EQ(GameModes().Default().name, "snowball") << "the snowball stage is the default";
    EXPECT_FALSE(defaults.options.bot);
    EXPECT_TRUE(defaults.options.tunes.empty());

    EXPECT_EQ(ParseCommandLine({"--stage", "runner"}).error, "");
}

TEST(StageFlagsTest, BadStageAndTuningValuesAreRefusedWithAReason) {
    // Each case holds a single fault, so a refusal can come from nothing else. The flags without a
    // value stand beside unknown names, text that is not a number, and numbers out of range. For
    // example roadCount=5 is accepted in the test above, while 21 and the fraction 2.5 are
    // refused.
    const std::vector<std::vector<std::string>> cases = {
        {"--stage"},
        {"--stage", "bowling"},
        {"--stage", ""},
        {"--tune"},
        {"--tune", "failRadius"},
        {"--tune", "nope=1"},
        {"--tune", "failRadius=big"},
        {"--tune", "failRadius="},
        {"--tune", "failRadius=-1"},
        {"--tune", "failRadius=inf"},
        {"--tune", "roadCount=2.5"},
        {"--tune", "roadCount=21"},
        {"--tune", "moveSpeedDefault=0"},
    };
    for (const auto& args : cases) {
        ParseResult r = ParseCommandLine(args);
        // Some cases hold the flag alone, so the second argument is looked at only when there is
        // one.
        EXPECT_NE(r.error, "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

TEST(StageFlagsTest, TheUsageNamesTheNewFlags) {
    const std::string usage = Usage();
    for (const char* flag : {"--stage", "--bot", "--tune"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
    for (const std::string& name : SnowballTuning::Names()) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

// A registry of two playable modes with tunables of their own and one not built yet.
StageModeRegistry TestModes() {
    // Builds a mode with one tunable. The name is captured by value because the check is stored in
    // the StagePlay and runs after this lambda has returned.
    auto mode = [](std::string name, std::string tunable) {
        StagePlay play;
        play.tunableNames = {tunable};
        play.checkTunable = [tunable](const std::string& text, const void*) {
            // An empty string means accepted. rfind from position 0 is a prefix test: for "wind",
            // the text "wind=1" passes, and "gravity=1" gives "unknown name".
            return text.rfind(tunable + "=", 0) == 0 ? std::string() : "unknown name";
        };
        return StageMode{name, name + "Data", play};
    };
    StageModeRegistry modes;
    modes.Register(mode("glide", "wind"));
    modes.Register(mode("hop", "spring"));
    // Without a StagePlay this mode has neither tunable names nor a check to ask.
    modes.Register(StageMode{"later", "laterData", std::nullopt});
    return modes;
}

TEST(StageFlagsTest, StageNamesAndTunablesComeFromTheRegistry) {
    const StageModeRegistry modes = TestModes();
    EXPECT_EQ(ParseCommandLine({"--stage", "hop"}, modes).options.stage, "hop");
    EXPECT_EQ(ParseCommandLine({"--stage", "later"}, modes).error, "") << "known, refused when run";
    EXPECT_NE(ParseCommandLine({"--stage", "snowball"}, modes).error, "") << "not one of these modes";
    EXPECT_NE(ParseCommandLine({"--stage", "snowball"}, modes).error.find("glide or hop or later"),
              std::string::npos);

    struct Case {
        std::vector<std::string> args;
        bool good;
    };
    // Without --stage a tunable of either playable mode passes, so spring=1 is good although glide
    // is the default. A named stage narrows this to its own tunables even when it comes after the
    // --tune, so values can't be judged until the whole line is read. The mode "later" has no
    // check, so anything=1 passes.
    for (const Case& c :
         {Case{{"--tune", "wind=1"}, true}, Case{{"--tune", "spring=1"}, true},
          Case{{"--tune", "gravity=1"}, false}, Case{{"--tune", "spring=1", "--stage", "glide"}, false},
          Case{{"--stage", "hop", "--tune", "spring=1"}, true},
          Case{{"--stage", "later", "--tune", "anything=1"}, true}}) {
        EXPECT_EQ(ParseCommandLine(c.args, modes).error.empty(), c.good) << c.args[1] << " " << c.args.back();
    }

    const std::string usage = Usage(modes);
    EXPECT_NE(usage.find("[--stage glide|hop|later]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("glide: wind"), std::string::npos) << usage;
    EXPECT_NE(usage.find("hop: spring"), std::string::npos) << usage;
    EXPECT_NE(usage.find("else glide"), std::string::npos) << usage;
}

TEST(StageFlagsTest, SaveCommandsTakeAStageModeAndRefuseAnUnknownOne) {
    ParseResult show = ParseCommandLine({"save", "show", "--stage", "runner", "--data-dir", "/tmp/d"});
    EXPECT_EQ(show.error, "");
    EXPECT_EQ(show.options.save, SaveCommand::Show);
    EXPECT_EQ(show.options.stage, "runner");
    ParseResult import = ParseCommandLine({"save", "import", "abc==", "--stage", "snowball"});
    EXPECT_EQ(import.error, "");
    EXPECT_EQ(import.options.stage, "snowball");
    EXPECT_FALSE(ParseCommandLine({"save", "export"}).options.stage.has_value()) << "the stored choice";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"save", "show", "--stage", "bowling"}, {"save", "export", "--stage"}}) {
        EXPECT_NE(ParseCommandLine(args).error, "") << args.back();
    }
}

} // namespace
} // namespace pelto
