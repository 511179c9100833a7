/*
 * Plays the snowball stage in headless runs of the pelto binary and checks the result from two
 * sides: the JSON summary on the last line of standard output and the game's log on standard
 * error. PlayWithBot runs one game and returns both, with ReadLog turning the log lines into
 * states, pin reports and course names. CourseTemplates asks the binary for a stage's course
 * separately, so the course that was built can be compared with the one listed. Progress passes
 * from one run to the next only through the data folder, so tests reuse a folder to continue a
 * game and take a new one to start afresh.
 */
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

// What the game's log says of one run: the states entered, the pins' reports and the course.
struct StageLog {
    // In the order they were entered, with repeats kept.
    std::vector<std::string> states;
    // In order: knock-down counts, and -1 for each report that the pins are at rest.
    std::vector<int> reports;
    // The same reports as text, a count or "rest", but only those logged before the first "Result"
    // line.
    std::vector<std::string> reportsBeforeResult;
    // Stays 0 when the log has no stage line.
    int stage = 0;
    std::vector<std::string> course;
};

// What follows "[GameManager] " in a log line, or nothing.
std::optional<std::string> ManagerLine(const std::string& line) {
    // The tag may stand anywhere in the line, so whatever the log puts in front of it is dropped
    // as well.
    static const std::string tag = "[GameManager] ";
    const size_t at = line.find(tag);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(at + tag.size());
}

// The whole text as a decimal number, or nothing (std::regex cannot be used here: g++ 12 warns falsely
// inside it in the sanitizer build).
std::optional<int> Number(const std::string& text) {
    // The empty text needs its own test, because searching it for a non-digit finds none and it
    // would pass as a number. A sign is not a digit, so "-1" gives nothing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(text);
}

StageLog ReadLog(const std::string& err) {
    static const std::vector<std::string> states{"None", "Title", "Continue", "Running",
                                                 "Fail", "Goal",  "Result"};
    StageLog log;
    std::istringstream lines(err);
    std::string line;
    // Once set it stays set, which separates the reports that led to the result from those of pins
    // still falling afterwards.
    bool result = false;
    while (std::getline(lines, line)) {
        const std::optional<std::string> said = ManagerLine(line);
        if (!said) {
            continue;
        }
        const std::string& text = *said;
        // The whole text has to equal a state's name, so a longer message that merely begins with
        // one is not taken for a state change.
        if (std::find(states.begin(), states.end(), text) != states.end()) {
            log.states.push_back(text);
            result = result || text == "Result";
        } else if (text.rfind("knock-down ", 0) == 0 && Number(text.substr(11))) {
            // The prefix is 11 characters long, so "knock-down 7" leaves "7".
            log.reports.push_back(*Number(text.substr(11)));
            if (!result) {
                log.reportsBeforeResult.push_back(text.substr(11));
            }
        } else if (text == "pins at rest") {
            log.reports.push_back(-1);
            if (!result) {
                log.reportsBeforeResult.push_back("rest");
            }
        } else if (text.rfind("stage ", 0) == 0 && text.find(": ") != std::string::npos &&
                   Number(text.substr(6, text.find(": ") - 6))) {
            // For "stage 2: A(Clone), B(Clone)" the colon is at 7, so one character from position
            // 6 gives stage 2, and the names start at position 9.
            const size_t colon = text.find(": ");
            log.stage = *Number(text.substr(6, colon - 6));
            std::istringstream names(text.substr(colon + 2));
            std::string name;
            while (std::getline(names, name, ',')) {
                // Splitting at the comma leaves a space in front of each name after the first.
                name.erase(0, name.find_first_not_of(' '));
                // The log names the built copies, while the course command lists templates;
                // cutting the suffix makes the two comparable.
                if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) {
                    name.erase(clone);
                }
                log.course.push_back(name);
            }
        }
    }
    return log;
}

// The segment templates `pelto course N` lists, in order.
std::vector<std::string> CourseTemplates(int stage) {
    auto r = RunProcess(PELTO_BINARY, {"course", std::to_string(stage)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        // A segment line has the form "name length ...", and the name runs up to the first space.
        // Lines without " length " at that point, such as headings or totals, are skipped.
        const size_t space = line.find(' ');
        if (space != std::string::npos && space > 0 && line.compare(space, 8, " length ") == 0) {
            out.push_back(line.substr(0, space));
        }
    }
    return out;
}

// One finished run: the raw process result, kept for failure messages, and what was parsed from
// its two outputs.
struct BotRun {
    test::ProcessResult process;
    nlohmann::json summary;
    StageLog log;
};

BotRun PlayWithBot(const test::TempDir& data, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--bot", "--summary", "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    BotRun run;
    run.process = RunProcess(PELTO_BINARY, args);
    // Holds for lost games too: a stage that ends in Fail is a normal outcome and exits with 0.
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    run.summary = nlohmann::json::parse(LastLine(run.process.out));
    run.log = ReadLog(run.process.err);
    return run;
}

TEST(SnowballRunTest, TheBotPlaysStageOneFromTitleToResultAndTheKnockdownsRiseToOneRestReport) {
    test::TempDir data;
    BotRun run = PlayWithBot(data);
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s["mode"], "snowball");
    EXPECT_EQ(s["state"], "Result");
    EXPECT_EQ(s["stageBefore"], 1);
    EXPECT_EQ(s["stageAfter"], 2);
    EXPECT_EQ(s["coins"], 0);
    EXPECT_EQ(s["saved"], true);
    // 600 frames are ten seconds at 60 frames a second, in line with the simulated time checked
    // next.
    EXPECT_GT(s["frames"].get<int>(), 60 * 10) << "a stage takes a while";
    EXPECT_GT(s["simSeconds"].get<double>(), 10.0);
    EXPECT_GE(s["wallSeconds"].get<double>(), 0.0);
    // The list is exact, so passing through Continue or Fail on the way would be caught.
    EXPECT_EQ(run.log.states, (std::vector<std::string>{"Title", "Running", "Goal", "Result"}));

    // Before the result: knock-downs, each higher than the last, then the one report that ended it.
    const std::vector<std::string>& before = run.log.reportsBeforeResult;
    // At least one knock-down and one rest report are needed; back() on an empty list would be
    // undefined.
    ASSERT_GE(before.size(), 2u) << run.process.err;
    EXPECT_EQ(before.back(), "rest");
    int previous = 0;
    // Stops before the last entry, which is the rest report.
    for (size_t i = 0; i + 1 < before.size(); ++i) {
        // An ASSERT, because std::stoi would throw on "rest".
        ASSERT_NE(before[i], "rest") << "one rest report, at the end";
        const int count = std::stoi(before[i]);
        // Each report is a running total and not the pins of one hit: 3, 7, 10 passes, while 3, 3
        // fails.
        EXPECT_GT(count, previous);
        EXPECT_LE(count, 10);
        previous = count;
    }
    // Later reports change nothing: the count never falls and the stage stays at its result.
    int highest = 0;
    // This walks the reports from before and after the result together and skips the -1 marks, so
    // the total has to keep rising across the result.
    for (int r : run.log.reports) {
        if (r > 0) {
            EXPECT_GT(r, highest);
            highest = r;
        }
    }
    // Pins that fall after the result still count in the summary.
    EXPECT_EQ(s["knockdowns"], highest);
}

TEST(SnowballRunTest, TheNextProcessStartsAtStageTwoAndBuildsStageTwosCourse) {
    test::TempDir data;
    BotRun first = PlayWithBot(data);
    // Without the step to stage 2, the second half of the test would have nothing to show.
    ASSERT_EQ(first.summary["stageAfter"], 2);
    EXPECT_EQ(first.log.stage, 1);
    // The course is compared from two sources: what the game logged while building it and what the
    // course command prints.
    EXPECT_EQ(first.log.course, CourseTemplates(1));

    // There is no bot here: the course is already built while the title shows, so five frames are
    // enough to log it.
    auto r = RunProcess(PELTO_BINARY,
                        {"--headless", "--frames", "5", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["stageBefore"], 2);
    EXPECT_EQ(s["stageAfter"], 2);
    EXPECT_EQ(s["state"], "Title");
    const StageLog log = ReadLog(r.err);
    EXPECT_EQ(log.stage, 2);
    EXPECT_EQ(log.course, CourseTemplates(2));
    EXPECT_NE(log.course, first.log.course) << "stage 2 has a course of its own";

    // The record says so too.
    auto show = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", data.path().string()});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(nlohmann::json::parse(show.out)["record"]["stage"], 2);
}

TEST(SnowballRunTest, ARunThatFailsEndsInFailWithNothingSaved) {
    test::TempDir data;
    // A ball that starts at or below the failing size breaks in its first running frame.
    BotRun run = PlayWithBot(data, {"--tune", "failRadius=0.6"});
    EXPECT_EQ(run.summary["state"], "Fail");
    EXPECT_EQ(run.summary["stageBefore"], 1);
    EXPECT_EQ(run.summary["stageAfter"], 1);
    EXPECT_EQ(run.summary["knockdowns"], 0);
    EXPECT_EQ(run.summary["saved"], false);
    EXPECT_EQ(run.log.states, (std::vector<std::string>{"Title", "Running", "Fail"}));

    auto show = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", data.path().string()});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const nlohmann::json saved = nlohmann::json::parse(show.out);
    // Not merely an unchanged record: neither the main file nor the backup was ever written.
    EXPECT_EQ(saved["main"]["state"], "NoFile");
    EXPECT_EQ(saved["backup"]["found"], false);
}

TEST(SnowballRunTest, AHeadlessRunRepeatsExactlyForTheSameSeed) {
    // Two folders, because a second run in the first one would start at the stage the first run
    // saved.
    test::TempDir a, b;
    BotRun first = PlayWithBot(a, {"--seed", "11"});
    BotRun second = PlayWithBot(b, {"--seed", "11"});
    // Real elapsed time differs from run to run; every other field has to match.
    first.summary.erase("wallSeconds");
    second.summary.erase("wallSeconds");
    EXPECT_EQ(first.summary, second.summary);
    EXPECT_EQ(first.log.reports, second.log.reports);
}

TEST(SnowballRunTest, WithoutAPlayerTheStageWaitsOnItsTitle) {
    // A run nobody plays: it shows the title for its frames and ends.
    test::TempDir data;
    // Without --bot nothing starts the game, and --frames is what ends the run.
    auto r = RunProcess(PELTO_BINARY,
                        {"--headless", "--frames", "600", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["mode"], "snowball");
    EXPECT_EQ(s["state"], "Title");
    EXPECT_EQ(s["frames"], 600);
    EXPECT_EQ(s["stageBefore"], 1);
    EXPECT_EQ(s["stageAfter"], 1);
    EXPECT_EQ(s["knockdowns"], 0);
    EXPECT_EQ(s["saved"], false) << "no result, nothing saved";
}

TEST(SnowballRunTest, TheRunnerStageIsPlayedAndASnowballTuningIsRefusedForIt) {
    test::TempDir data;
    auto r = RunProcess(PELTO_BINARY, {"--stage", "runner", "--headless", "--frames", "1", "--summary",
                                       "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(LastLine(r.out))["mode"], "runner");
    // The same option name is refused in two ways: here because the runner is played, and below
    // because -2 is not an accepted value even for the snowball.
    auto wrongMode = RunProcess(PELTO_BINARY, {"--stage", "runner", "--tune", "failRadius=2", "--headless",
                                               "--frames", "1", "--data-dir", data.path().string()});
    EXPECT_EQ(wrongMode.exitCode, 2) << "a snowball tuning value is not the runner's";
    auto bad = RunProcess(PELTO_BINARY, {"--tune", "failRadius=-2", "--headless", "--frames", "1"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("usage: pelto"), std::string::npos);
}

TEST(SnowballRunTest, TheSummaryKeepsTheCommonFieldsInOrderWithTheModesOwnBeforeSaved) {
    test::TempDir data;
    auto r = RunProcess(PELTO_BINARY,
                        {"--headless", "--frames", "3", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The ordered type keeps the keys as printed. Plain nlohmann::json sorts them by name, which
    // would hide the order under test.
    const nlohmann::ordered_json s = nlohmann::ordered_json::parse(LastLine(r.out));
    std::vector<std::string> keys;
    for (const auto& item : s.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "state", "stageBefore", "stageAfter", "coins",
                                              "knockdowns", "saved", "frames", "simSeconds", "wallSeconds"}));
}

TEST(SnowballRunTest, TheStoredModeIsPlayedAndStageOverridesItForOneRun) {
    test::TempDir data;
    auto store =
        RunProcess(PELTO_BINARY, {"--headless", "--frames", "1", "--data-dir", data.path().string()});
    ASSERT_EQ(store.exitCode, 0) << store.err;
    {
        // The mode menu's choice, as the game stores it.
        const std::filesystem::path settings = data.path() / "Settings_Data.pelto";
        // The entry's data is itself JSON held in a string, hence the escaped quotes. Opening the
        // stream replaces the settings file as a whole, and it closes before the next run starts.
        std::ofstream(settings) << R"({"target":[{"tag":"StageMode","data":"{\"target\":[\"runner\"]}"}]})";
    }
    auto stored = RunProcess(
        PELTO_BINARY, {"--headless", "--frames", "1", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(nlohmann::json::parse(LastLine(stored.out))["mode"], "runner");

    // The stored mode is still the runner, so a snowball here can only come from --stage.
    auto overridden = RunProcess(PELTO_BINARY, {"--stage", "snowball", "--headless", "--frames", "1",
                                                "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err;
    EXPECT_EQ(nlohmann::json::parse(LastLine(overridden.out))["mode"], "snowball");
    // With no --stage, show goes by the stored mode, which reveals whether the override was
    // written back.
    auto show = RunProcess(PELTO_BINARY, {"save", "show", "--data-dir", data.path().string()});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(nlohmann::json::parse(show.out)["mode"], "runner") << "the stored choice is unchanged";

    // A tuning value is checked against the mode that is played.
    auto tuned = RunProcess(PELTO_BINARY, {"--stage", "snowball", "--tune", "roadCount=1", "--headless",
                                           "--frames", "1", "--data-dir", data.path().string()});
    // The value is accepted although the stored mode is still the runner.
    EXPECT_EQ(tuned.exitCode, 0) << tuned.err;
}

} // namespace
} // namespace pelto
