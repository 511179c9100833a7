#include "App/CommandLine.h"

#include "App/Scenes/SnowballTuning.h"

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
    EXPECT_EQ(r.options.tunes, (std::vector<std::string>{"failRadius=0.9", "roadCount=5"}));

    ParseResult defaults = ParseCommandLine({});
    EXPECT_EQ(defaults.options.stage, "snowball") << "the snowball stage is the default";
    EXPECT_FALSE(defaults.options.bot);
    EXPECT_TRUE(defaults.options.tunes.empty());

    EXPECT_EQ(ParseCommandLine({"--stage", "runner"}).error, "") << "refused later, as not built yet";
}

TEST(StageFlagsTest, BadStageAndTuningValuesAreRefusedWithAReason) {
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

} // namespace
} // namespace pelto
