/*
 * Converts between one tick count, measured from 0001-01-01, and calendar fields, clock readings,
 * Unix seconds and ISO 8601 text. DaysFromCivil and CivilFromDays are inverses that carry the
 * calendar arithmetic, and the time of day is added on top in tick units. Now and UtcNow read the
 * same system clock and differ in the offset they add, so the tick count itself does not tell
 * local time from UTC. Parsed text passes Validate before a date is built from it.
 */
#include "Misc/DateTime.h"

#include "Unix/UnixSystem.h"

#include <time.h>

namespace
{
// Days from 0001-01-01 to 1970-01-01.
constexpr int64 DaysToUnixEpoch = 719162;
constexpr int64 UnixEpochTicks = DaysToUnixEpoch * ETimespan::TicksPerDay;

bool IsLeapYear(int32 Year)
{
    // Century years are leap years when divisible by 400: 2000 is one, 1900 is not.
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

// Month must be 1 to 12, because it indexes the table directly.
int32 DaysInMonth(int32 Year, int32 Month)
{
    static constexpr int32 Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// Days since 0001-01-01 of a proleptic Gregorian date, by counting from a year starting in March so
// that the leap day falls at the end of the year.
int64 DaysFromCivil(int32 Year, int32 Month, int32 Day)
{
    // January and February count as the end of the previous year, so 2024-02-29 falls in year 2023
    // here.
    const int64 Y = static_cast<int64>(Year) - (Month <= 2 ? 1 : 0);
    const int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int64 YearOfEra = Y - Era * 400;
    // From March on, month lengths repeat in groups of five that total 153 days. April 1 gives
    // (153 * 1 + 2) / 5 + 1 - 1 = 31, the days of March before it.
    const int64 DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
    const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // Era 0 starts on 0000-03-01, which is 306 days before 0001-01-01.
    return Era * 146097 + DayOfEra - 306;
}

struct FCivilDate
{
    int32 Year;
    int32 Month;
    int32 Day;
};

FCivilDate CivilFromDays(int64 DaysSinceYearOne)
{
    // Moves the origin to 0000-03-01, undoing the 306 subtracted in DaysFromCivil.
    const int64 Z = DaysSinceYearOne + 306;
    const int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const int64 DayOfEra = Z - Era * 146097;
    // Takes the leap days out so that dividing by 365 cannot run into the next year. On the last
    // day of an era, 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Inverts the 153-day month formula: day 31 gives (155 + 2) / 153 = 1, which is April, and the
    // next line makes it day 1.
    const int64 MonthIndex = (5 * DayOfYear + 2) / 153;
    const int32 Day = static_cast<int32>(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
    const int32 Month = static_cast<int32>(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
    const int32 Year = static_cast<int32>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
    return {Year, Month, Day};
}

int64 FloorDiv(int64 Value, int64 Divisor)
{
    const int64 Quotient = Value / Divisor;
    // C++ division truncates toward zero, so a negative inexact quotient is lowered by one: one
    // tick before year one is day -1, not day 0.
    return (Value % Divisor != 0 && (Value < 0) != (Divisor < 0)) ? Quotient - 1 : Quotient;
}

// Ticks of a wall-clock reading, cut to whole milliseconds. OffsetSeconds shifts UTC to local time.
FDateTime FromClockTime(const FClockTime& Time, int64 OffsetSeconds)
{
    const int64 Seconds = Time.Seconds + OffsetSeconds;
    const int64 Milliseconds = Time.Nanoseconds / 1'000'000;
    return FDateTime(UnixEpochTicks + Seconds * ETimespan::TicksPerSecond +
                     Milliseconds * ETimespan::TicksPerMillisecond);
}

// The wall clock; 1970-01-01 00:00:00 UTC in the unlikely case that it cannot be read, as before.
FClockTime RealTime()
{
    const TSysResult<FClockTime> Time = UnixSystem::ClockGetTime(CLOCK_REALTIME);
    return Time ? *Time : FClockTime{};
}

// Fails on a non-digit or when the text ends early; OutValue may then hold the digits read so far.
bool ReadDigits(std::u16string_view Text, size_t Pos, size_t Count, int32& OutValue)
{
    OutValue = 0;
    for (size_t Index = Pos; Index < Pos + Count; ++Index)
    {
        if (Index >= Text.size() || !FChar::IsDigit(Text[Index]))
        {
            return false;
        }
        OutValue = OutValue * 10 + (Text[Index] - u'0');
    }
    return true;
}
} // namespace

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                     int32 Millisecond)
{
    check(Validate(Year, Month, Day, Hour, Minute, Second, Millisecond));
    Ticks = DaysFromCivil(Year, Month, Day) * ETimespan::TicksPerDay + Hour * ETimespan::TicksPerHour +
            Minute * ETimespan::TicksPerMinute + Second * ETimespan::TicksPerSecond +
            Millisecond * ETimespan::TicksPerMillisecond;
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                         int32 Millisecond)
{
    // The month range is tested before DaysInMonth uses it as an index, so the order matters. A
    // leap second, 60, is refused.
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
           Day <= DaysInMonth(Year, Month) && Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 &&
           Second >= 0 && Second <= 59 && Millisecond >= 0 && Millisecond <= 999;
}

FDateTime FDateTime::Now()
{
    const FClockTime Time = RealTime();
    tm Local{};
    const time_t Seconds = static_cast<time_t>(Time.Seconds);
    // tm_gmtoff is the number of seconds east of UTC, daylight saving included. If the conversion
    // fails, the offset is 0 and the result is UTC.
    const int64 Offset = ::localtime_r(&Seconds, &Local) ? static_cast<int64>(Local.tm_gmtoff) : 0;
    return FromClockTime(Time, Offset);
}

FDateTime FDateTime::UtcNow()
{
    return FromClockTime(RealTime(), 0);
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
    // Counted in seconds from year one, the bounds are exact and the product cannot overflow: the
    // epoch's offset is a whole number of seconds.
    constexpr int64 EpochSeconds = UnixEpochTicks / ETimespan::TicksPerSecond;
    // The epoch is subtracted from the limits here so that the input can be compared before
    // anything is added to it. Inputs outside the limits saturate to the extreme tick values.
    constexpr int64 MaxSeconds = INT64_MAX / ETimespan::TicksPerSecond - EpochSeconds;
    constexpr int64 MinSeconds = INT64_MIN / ETimespan::TicksPerSecond - EpochSeconds;
    if (UnixTime > MaxSeconds)
    {
        return FDateTime(INT64_MAX);
    }
    if (UnixTime < MinSeconds)
    {
        return FDateTime(INT64_MIN);
    }
    return FDateTime((UnixTime + EpochSeconds) * ETimespan::TicksPerSecond);
}

FDateTime FDateTime::MaxValue()
{
    // The last tick of year 9999. DaysFromCivil is called directly because Validate refuses year
    // 10000.
    return FDateTime(DaysFromCivil(10000, 1, 1) * ETimespan::TicksPerDay - 1);
}

void FDateTime::LoadLocalTimeZone()
{
    ::tzset();
}

int32 FDateTime::GetYear() const
{
    // Floor division keeps ticks before year one on their own day.
    return CivilFromDays(FloorDiv(Ticks, ETimespan::TicksPerDay)).Year;
}
int32 FDateTime::GetMonth() const
{
    return CivilFromDays(FloorDiv(Ticks, ETimespan::TicksPerDay)).Month;
}
int32 FDateTime::GetDay() const
{
    return CivilFromDays(FloorDiv(Ticks, ETimespan::TicksPerDay)).Day;
}

FString FDateTime::ToIso8601() const
{
    // Dates before year one give an empty string; past this point plain division equals floor
    // division.
    if (Ticks < 0)
    {
        return FString();
    }
    const FCivilDate Date = CivilFromDays(Ticks / ETimespan::TicksPerDay);
    return FString::Printf(TEXT("%04d-%02d-%02dT%02d:%02d:%02d.%03d"), Date.Year, Date.Month, Date.Day,
                           GetHour(), GetMinute(), GetSecond(), GetMillisecond());
}

bool FDateTime::ParseIso8601(const FString& Text, FDateTime& OutDateTime)
{
    const std::u16string_view View = Text.View();
    // 19 characters is the form without a fraction, 23 the one with a dot and three digits. A
    // trailing "Z" or offset changes the length and is refused.
    if (View.size() != 19 && View.size() != 23)
    {
        return false;
    }
    int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    // The length check above keeps these direct index reads in range. Without a fraction,
    // Millisecond stays 0.
    const bool bShape = ReadDigits(View, 0, 4, Year) && View[4] == u'-' && ReadDigits(View, 5, 2, Month) &&
                        View[7] == u'-' && ReadDigits(View, 8, 2, Day) && View[10] == u'T' &&
                        ReadDigits(View, 11, 2, Hour) && View[13] == u':' &&
                        ReadDigits(View, 14, 2, Minute) && View[16] == u':' &&
                        ReadDigits(View, 17, 2, Second) &&
                        (View.size() == 19 || (View[19] == u'.' && ReadDigits(View, 20, 3, Millisecond)));
    // Well-formed text can still name no real date, such as 2023-02-29. Validating here returns
    // false before the constructor's own check is reached.
    if (!bShape || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
    {
        return false;
    }
    // OutDateTime is left untouched on the failing paths above.
    OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
    return true;
}
