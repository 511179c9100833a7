#pragma once

#include <cstdint>
#include <optional>

namespace pelto {

// A calendar date (year, month 1-12, day 1-31), ordered.
struct CalendarDate {
    int year = 1;
    int month = 1;
    int day = 1;
    auto operator<=>(const CalendarDate&) const = default;
};

// Points in time as the save record stores them: a signed 64-bit "binary" value whose low 62 bits
// count 100 ns ticks since 0001-01-01 00:00 UTC and whose top two bits are 01, the mark of UTC.
struct UtcTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000; // 1970-01-01 00:00
    static constexpr int64_t TicksMask = (int64_t{1} << 62) - 1;
    static constexpr int64_t UtcMark = int64_t{1} << 62;

    // Now, in ticks and as a binary value.
    static int64_t NowTicks();
    static int64_t NowBinary() { return ToBinary(NowTicks()); }

    static int64_t ToBinary(int64_t ticks) { return (ticks & TicksMask) | UtcMark; }
    static int64_t TicksOf(int64_t binary) { return binary & TicksMask; }

    // The local calendar date of a binary value (or of now), in the machine's time zone.
    static CalendarDate LocalDate(int64_t binary);
    static CalendarDate LocalToday() { return LocalDate(NowBinary()); }

    // Tests set the clock; nullopt gives the system clock back.
    static void SetNowForTesting(std::optional<int64_t> ticks);
    // Moves the device's clock by `ticks` (positive: ahead) without touching the machine's, so a
    // test can be minutes off network time; 0 puts it back. Applies to a set clock too.
    static void SetShiftForTesting(int64_t ticks);
    static int64_t shift();
};

} // namespace pelto
