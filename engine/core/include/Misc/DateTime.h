#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"

namespace ETimespan
{
inline constexpr int64 TicksPerMillisecond = 10'000;
inline constexpr int64 TicksPerSecond = 10'000'000;
inline constexpr int64 TicksPerMinute = 60 * TicksPerSecond;
inline constexpr int64 TicksPerHour = 60 * TicksPerMinute;
inline constexpr int64 TicksPerDay = 24 * TicksPerHour;
} // namespace ETimespan

// A span of time in ticks of 100 ns.
class FTimespan
{
public:
    FTimespan() = default;
    explicit FTimespan(int64 InTicks) : Ticks(InTicks) {}
    int64 GetTicks() const { return Ticks; }
    double GetTotalMilliseconds() const
    {
        return static_cast<double>(Ticks) / ETimespan::TicksPerMillisecond;
    }
    double GetTotalSeconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerSecond; }
    auto operator<=>(const FTimespan&) const = default;

private:
    int64 Ticks = 0;
};

// A date and time: signed 64-bit ticks of 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian).
class FDateTime
{
public:
    FDateTime() = default;
    explicit FDateTime(int64 InTicks) : Ticks(InTicks) {}
    // Fields must be valid (see Validate); an invalid set of fields fails a check.
    FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0,
              int32 Millisecond = 0);

    static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                         int32 Millisecond);
    // The first and last moments the calendar forms cover: 0001-01-01T00:00:00 and the last tick of
    // 9999-12-31.
    static FDateTime MinValue() { return FDateTime(0); }
    static FDateTime MaxValue();
    // Local wall-clock time, millisecond resolution.
    static FDateTime Now();
    // Reads the local time zone now. Without it the first Now() reads the zone from disk, inside the
    // interval that its caller may be timing; the engine loads it at start-up.
    static void LoadLocalTimeZone();
    // UTC, millisecond resolution.
    static FDateTime UtcNow();
    // Seconds since 1970-01-01 00:00:00 UTC; a time beyond the range of the ticks saturates.
    static FDateTime FromUnixTimestamp(int64 UnixTime);

    int64 GetTicks() const { return Ticks; }
    int32 GetYear() const;
    int32 GetMonth() const;
    int32 GetDay() const;
    int32 GetHour() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
    int32 GetMinute() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
    int32 GetSecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
    int32 GetMillisecond() const
    {
        return static_cast<int32>((Ticks / ETimespan::TicksPerMillisecond) % 1000);
    }

    // "YYYY-MM-DDTHH:MM:SS.mmm" (no zone). Ticks below 0 have no calendar form and give "".
    FString ToIso8601() const;
    // Accepts "YYYY-MM-DDTHH:MM:SS" with an optional ".mmm"; false for anything else.
    static bool ParseIso8601(const FString& Text, FDateTime& OutDateTime);

    FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
    auto operator<=>(const FDateTime&) const = default;

private:
    int64 Ticks = 0;
};
