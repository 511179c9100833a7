/*
 * Runs the game's binary as a child process and judges it from outside, by exit code, output and
 * what a local time server receives. The fixture keeps the caller's two environment variables,
 * gives each test a known starting state and puts the old values back afterwards. Tests then
 * choose servers by flag or by variable, and a variable must be set before the process starts to
 * have an effect on it. The results map to exit codes: 0 for a successful check, 1 for no answer
 * or offline, 2 for a server list that is refused.
 */
#include "Support/ChronyServer.h"
#include "Support/Process.h"
#include "Support/SilentServer.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

// Parsing throws on text that is not JSON, and gtest reports that as a failure of the running
// test.
nlohmann::json Answer(const test::ProcessResult& r) {
    return nlohmann::json::parse(LastLine(r.out));
}

// `pelto time` and the game's own check, against servers on loopback only; the machine counts as
// online whatever its interfaces say.
class TimeCommandTest : public ::testing::Test {
protected:
    // Both values are saved before either is changed, or TearDown would put back the test's own
    // settings.
    void SetUp() override {
        Save("PELTO_NETWORK", network);
        Save("PELTO_TIME_SERVERS", servers);
        setenv("PELTO_NETWORK", "online", 1);
        unsetenv("PELTO_TIME_SERVERS");
    }
    void TearDown() override {
        Restore("PELTO_NETWORK", network);
        Restore("PELTO_TIME_SERVERS", servers);
    }

    // An unset variable leaves `into` empty, while one set to "" gives an optional holding an
    // empty string, so Restore can tell the two apart. The text is copied because a later setenv
    // may invalidate getenv's pointer.
    static void Save(const char* name, std::optional<std::string>& into) {
        if (const char* v = std::getenv(name)) {
            into = v;
        }
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> network;
    std::optional<std::string> servers;
};

TEST_F(TimeCommandTest, ARealServerGivesSuccessWithTheOffsetAndExitZero) {
    test::ChronyServer chrony;
    const auto r = RunProcess(PELTO_BINARY, {"time", "--servers", chrony.server()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err << chrony.log();
    const nlohmann::json answer = Answer(r);
    EXPECT_EQ(answer["result"], "Success");
    ASSERT_TRUE(answer.contains("offsetSeconds"));
    EXPECT_NEAR(answer["offsetSeconds"].get<double>(), 0.0, 2.0) << "chronyd serves this machine's clock";
    // The first newline must also be the last character: for "{}\n" find gives 2 and the size is
    // 3.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
}

TEST_F(TimeCommandTest, TheEnvironmentNamesTheServersWhenTheFlagDoesNot) {
    test::ChronyServer chrony;
    setenv("PELTO_TIME_SERVERS", chrony.server().c_str(), 1);
    const auto r = RunProcess(PELTO_BINARY, {"time", "--timeout", "2000"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Answer(r)["result"], "Success");
}

TEST_F(TimeCommandTest, NoAnswerGivesTimeOutWithoutAnOffsetAndExitOne) {
    test::SilentServer silent;
    const auto r = RunProcess(PELTO_BINARY, {"time", "--servers", silent.server(), "--timeout", "20"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const nlohmann::json answer = Answer(r);
    EXPECT_EQ(answer["result"], "TimeOut");
    EXPECT_FALSE(answer.contains("offsetSeconds"));
    EXPECT_EQ(silent.Received().size(), 3u) << "one request in each of the three rounds";
}

TEST_F(TimeCommandTest, OfflineAnswersAtOnceAndSendsNothing) {
    test::SilentServer silent;
    // Replaces the "online" from SetUp. The server is still named, so an empty Received() shows
    // that the network state alone stopped the request.
    setenv("PELTO_NETWORK", "offline", 1);
    const auto r = RunProcess(PELTO_BINARY, {"time", "--servers", silent.server()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Answer(r)["result"], "OffLine");
    EXPECT_TRUE(silent.Received().empty());
}

TEST_F(TimeCommandTest, ABadServerListIsRefusedWithTheUsage) {
    // 99999 is above 65535, the highest port number.
    const auto r = RunProcess(PELTO_BINARY, {"time", "--servers", "host:99999"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    const auto none = RunProcess(PELTO_BINARY, {"time", "--servers", "none"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("needs a time server"), std::string::npos) << none.err;
    // The empty entry between the commas spoils the list, and the message has to name the variable
    // since no flag was given.
    setenv("PELTO_TIME_SERVERS", "a,,b", 1);
    const auto env = RunProcess(PELTO_BINARY, {"time"});
    EXPECT_EQ(env.exitCode, 2);
    EXPECT_NE(env.err.find("PELTO_TIME_SERVERS"), std::string::npos) << env.err;
}

TEST_F(TimeCommandTest, AHeadlessRunChecksTheClockOnlyAgainstTheServersItIsGivenAndReportsOneActivation) {
    test::ChronyServer chrony;
    test::TempDir data;
    const auto told = RunProcess(PELTO_BINARY, {"--headless", "--frames", "600", "--data-dir",
                                                data.path().string(), "--servers", chrony.server()});
    ASSERT_EQ(told.exitCode, 0) << told.err;
    EXPECT_NE(told.err.find("time validation: Success"), std::string::npos) << told.err;

    setenv("PELTO_TIME_SERVERS", "", 1);
    // Uses the same data folder as the first run, yet its activation must still be number 1.
    const auto untold =
        RunProcess(PELTO_BINARY, {"--headless", "--frames", "600", "--data-dir", data.path().string()});
    ASSERT_EQ(untold.exitCode, 0) << untold.err;
    EXPECT_EQ(untold.err.find("time validation: Success"), std::string::npos) << "no server was asked";
    size_t activations = 0;
    // Each search resumes one character past the last hit, so every occurrence is counted once.
    for (size_t at = untold.err.find("social SDK: app activation"); at != std::string::npos;
         at = untold.err.find("social SDK: app activation", at + 1)) {
        ++activations;
    }
    EXPECT_EQ(activations, 1u) << untold.err;
    EXPECT_NE(untold.err.find("social SDK: app activation 1"), std::string::npos);
}

} // namespace
} // namespace pelto
