/*
 * Runs the pelto binary's course command as a separate process and checks its text output, error
 * output and exit code. The listing is parsed line by line: a heading, then road segments, each
 * followed by its obstacles, gathered in two parallel lists that hold one name and one count per
 * segment. Other tests compare whole outputs between runs and check how bad arguments are refused.
 */
#include "Support/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::RunProcess;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(CourseCommandTest, PrintsTheSegmentsAndTheirObstaclesInCourseOrder) {
    const auto r = RunProcess(PELTO_BINARY, {"course", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "course of stage 3");
    std::vector<std::string> segments;
    std::vector<int> obstacleCounts;
    for (size_t i = 1; i < lines.size(); ++i) {
        char name[64] = {};
        float length = 0, x = 0, y = 0, z = 0, turn = 0;
        int used = 0;
        const char* line = lines[i].c_str();
        // The name is read behind four spare bytes: 4 + 59 characters + the terminator fill the 64
        // bytes. %n is not counted in the result, so two fields give 2, and comparing its offset
        // with the line's size rejects trailing text.
        if (std::sscanf(line, "Road%59s length %f%n", name + 4, &length, &used) == 2 &&
            used == static_cast<int>(lines[i].size())) {
            segments.push_back(std::string("Road") + (name + 4));
            obstacleCounts.push_back(0);
            EXPECT_GT(length, 20) << lines[i];
        } else if (std::sscanf(line, "  %63s at (%f, %f, %f) turn %f%n", name, &x, &y, &z, &turn, &used) ==
                       5 &&
                   used == static_cast<int>(lines[i].size())) {
            // An obstacle belongs to the segment printed last, so one before the first segment has
            // nothing to count towards.
            ASSERT_FALSE(obstacleCounts.empty()) << lines[i];
            ++obstacleCounts.back();
            EXPECT_GE(turn, 0) << lines[i];
            EXPECT_LT(turn, 360) << lines[i];
        } else {
            ADD_FAILURE() << "unexpected line: " << lines[i];
        }
    }
    ASSERT_EQ(segments.size(), 5u) << r.out;
    EXPECT_EQ(segments.front(), "RoadStart");
    EXPECT_EQ(segments.back(), "RoadLast");
    EXPECT_EQ(obstacleCounts.front(), 0);
    EXPECT_EQ(obstacleCounts.back(), 0);
    // With five segments this covers indexes 1 to 3; the start and the last segment carry no
    // obstacles.
    for (size_t k = 1; k + 1 < segments.size(); ++k) {
        EXPECT_NE(segments[k], segments[k - 1]);
        EXPECT_GE(obstacleCounts[k], 3) << segments[k];
        EXPECT_LE(obstacleCounts[k], 6) << segments[k];
    }
}

TEST(CourseCommandTest, AStagesCourseIsTheSameOnEveryRunAndOtherStagesDiffer) {
    const auto first = RunProcess(PELTO_BINARY, {"course", "7"});
    const auto again = RunProcess(PELTO_BINARY, {"course", "7"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(first.out, again.out);
    // The headings differ for two stages in any case, so only the text from the first newline on
    // can show that the courses differ.
    const auto other = RunProcess(PELTO_BINARY, {"course", "8"});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    // Past the heading line that names the stage.
    EXPECT_NE(first.out.substr(first.out.find('\n')), other.out.substr(other.out.find('\n')));
}

TEST(CourseCommandTest, AMissingOrBadStageNumberPrintsTheUsageAndExitsWithTwo) {
    const std::vector<std::vector<std::string>> bad = {{"course"},
                                                       {"course", "0"},
                                                       {"course", "-2"},
                                                       {"course", "x"},
                                                       {"course", "2.5"},
                                                       {"course", "99999999999"},
                                                       {"course", "3", "--headless"}};
    // The arguments must be refused before anything is printed, so standard output stays empty.
    for (const auto& args : bad) {
        const auto r = RunProcess(PELTO_BINARY, args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
    }
}

} // namespace
} // namespace pelto
