/*
 * Checks conversions between UTC ticks, their marked binary form and local calendar dates. The
 * fixture lets a test change the process's time zone or pin the clock, and its TearDown undoes
 * both so that later tests see the original settings.
 */
#include "Engine/Core/UtcTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace pelto {
namespace {

// Runs the test body in a chosen time zone (POSIX form, no zone database needed).
class UtcTimeTest : public ::testing::Test {
protected:
    void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        UtcTime::SetNowForTesting(std::nullopt);
    }

private:
    // Read when the fixture is constructed, before any test changes TZ, and copied into a string
    // because setenv may invalidate the pointer from getenv.
    std::optional<std::string> saved_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

constexpr int64_t kSecond = UtcTime::TicksPerSecond;
// 2026-12-23 20:00:00 UTC.
constexpr int64_t kEvening = UtcTime::UnixEpochTicks + 1'798'056'000 * kSecond;

TEST_F(UtcTimeTest, BinaryValuesCarryTheUtcMarkOverTheTicks) {
    const int64_t binary = UtcTime::ToBinary(kEvening);
    EXPECT_EQ(static_cast<uint64_t>(binary) >> 62, 1u);
    EXPECT_EQ(UtcTime::TicksOf(binary), kEvening);
    UtcTime::SetNowForTesting(kEvening);
    EXPECT_EQ(UtcTime::NowBinary(), binary);
}

TEST_F(UtcTimeTest, TheSystemClockIsCountedFromYearOne) {
    // 2020-01-01 in ticks, and well before 2100.
    const int64_t now = UtcTime::NowTicks();
    EXPECT_GT(now, UtcTime::UnixEpochTicks + 1'577'836'800 * kSecond);
    EXPECT_LT(now, UtcTime::UnixEpochTicks + 4'102'444'800 * kSecond);
}

TEST_F(UtcTimeTest, LocalDatesFollowTheTimeZone) {
    const int64_t binary = UtcTime::ToBinary(kEvening);
    UseZone("UTC0");
    EXPECT_EQ(UtcTime::LocalDate(binary), (CalendarDate{2026, 12, 23}));
    // POSIX zones give the offset to add to reach UTC, so JST-9 is nine hours ahead: 20:00 becomes
    // 05:00 on the 24th.
    UseZone("JST-9");
    EXPECT_EQ(UtcTime::LocalDate(binary), (CalendarDate{2026, 12, 24}));
    UseZone("UTC0");
    // One tick before the epoch must round down to the previous day, not towards zero.
    EXPECT_EQ(UtcTime::LocalDate(UtcTime::ToBinary(UtcTime::UnixEpochTicks - 1)),
              (CalendarDate{1969, 12, 31}));
    EXPECT_LT((CalendarDate{2026, 12, 23}), (CalendarDate{2027, 1, 1}));
}

} // namespace
} // namespace pelto
