#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

std::vector<std::string> ReadLines(const std::string& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bot's runs of stages 1 to 10 in one data folder, recorded before the frame and the stage modes
// were reworked: any change to how the stage plays shows up as a different line. Only the recorded
// fields are compared, so a field added to the summary later does not count as a change.
TEST(RecordedRunsTest, TheBotPlaysStagesOneToTenExactlyAsRecorded) {
    const std::vector<std::string> expected = ReadLines(PELTO_TEST_DATA "/snowball-bot-runs.jsonl");
    ASSERT_EQ(expected.size(), 10u);
    test::TempDir data;
    for (const std::string& line : expected) {
        const nlohmann::json want = nlohmann::json::parse(line);
        auto r = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--seed", "1", "--data-dir",
                                           data.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json got = nlohmann::json::parse(LastLine(r.out));
        for (const auto& [key, value] : want.items()) {
            EXPECT_EQ(got[key], value) << "stage " << want["stageBefore"] << ", field " << key;
        }
    }
}

// The same ten stages played by a bot whose steering does nothing: the ball keeps the road's centre
// line. Steering is what gathers snow, and the ball's size decides the knock-downs, so such a run
// knocks down fewer pins than the bot on most stages while the bot strikes on nearly every one.
TEST(RecordedRunsTest, ARunThatNeverSteersKnocksDownFewerPinsThanTheBotOnMostStages) {
    const std::vector<std::string> bot = ReadLines(PELTO_TEST_DATA "/snowball-bot-runs.jsonl");
    const std::vector<std::string> expected = ReadLines(PELTO_TEST_DATA "/snowball-unsteered-runs.jsonl");
    ASSERT_EQ(bot.size(), 10u);
    ASSERT_EQ(expected.size(), 10u);
    test::TempDir data;
    int fewer = 0, strikes = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json want = nlohmann::json::parse(expected[i]);
        const nlohmann::json best = nlohmann::json::parse(bot[i]);
        auto r = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--seed", "1", "--tune",
                                           "sideMoveMagnification=0", "--data-dir", data.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json got = nlohmann::json::parse(LastLine(r.out));
        for (const auto& [key, value] : want.items()) {
            EXPECT_EQ(got[key], value) << "stage " << want["stageBefore"] << ", field " << key;
        }
        strikes += best["knockdowns"] == 10 ? 1 : 0;
        EXPECT_LE(want["knockdowns"].get<int>(), best["knockdowns"].get<int>())
            << "stage " << want["stageBefore"];
        fewer += want["knockdowns"].get<int>() < best["knockdowns"].get<int>() ? 1 : 0;
    }
    EXPECT_GE(fewer, 8) << "stages where steering knocked down more pins";
    EXPECT_GE(strikes, 9) << "stages the bot struck on";
}

TEST(RecordedRunsTest, TheCoursesOfStagesOneToTenAreAsRecorded) {
    std::string courses;
    for (int stage = 1; stage <= 10; ++stage) {
        auto r = RunProcess(PELTO_BINARY, {"course", std::to_string(stage)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        courses += r.out;
    }
    EXPECT_EQ(courses, ReadText(PELTO_TEST_DATA "/snowball-courses.txt"));
}

} // namespace
} // namespace pelto
