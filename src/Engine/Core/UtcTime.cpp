/*
 * Reads the clock in 100 ns ticks and turns stored binary values into local calendar dates. A set
 * test time replaces the system clock, and the shift is added in either case, so both also reach
 * LocalToday.
 */
#include "Engine/Core/UtcTime.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace pelto {

namespace {

std::optional<int64_t> testNow;
// Atomic, so any thread may read the clock.
std::atomic<int64_t> testShift{0};

} // namespace

int64_t UtcTime::NowTicks() {
    if (testNow) {
        return *testNow + testShift.load();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100 +
           testShift.load();
}

CalendarDate UtcTime::LocalDate(int64_t binary) {
    // Floor division, so times before 1970 land on the right day too.
    int64_t ticks = TicksOf(binary) - UnixEpochTicks;
    // Division truncates toward zero, so a negative remainder takes off one more second: -1 tick
    // gives 0 - 1 = -1, the last second before 1970.
    int64_t seconds = ticks / TicksPerSecond - (ticks % TicksPerSecond < 0 ? 1 : 0);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        // A time the C library can't convert yields the default date, 1-1-1.
        return {};
    }
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void UtcTime::SetNowForTesting(std::optional<int64_t> ticks) {
    testNow = ticks;
}

void UtcTime::SetShiftForTesting(int64_t ticks) {
    testShift = ticks;
}

int64_t UtcTime::shift() {
    return testShift.load();
}

} // namespace pelto
