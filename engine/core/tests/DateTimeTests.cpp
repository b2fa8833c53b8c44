/*
 * Pins the calendar arithmetic of FDateTime, whose ticks count from the first day of year one.
 * Fixed tick values anchor both ends of the calendar, and a walk over the whole calendar then
 * shows that no day between them is skipped or doubled. Further tests cover field validation, Unix
 * seconds with saturation at the tick limits, ISO 8601 text in both directions, and the two clocks
 * compared with the system's own time.
 */
#include "Misc/DateTime.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <time.h>

TEST(FDateTimeTest, TicksFromFieldsAndBack)
{
    EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
    // 719,162 days lie between year one and 1970; at 864,000,000,000 ticks a day that gives
    // 621,355,968,000,000,000.
    EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000);
    EXPECT_EQ(FDateTime(9999, 12, 31, 23, 59, 59, 999).GetTicks(), 3155378975999990000);

    const FDateTime Leap(2000, 2, 29, 12, 34, 56, 789);
    EXPECT_EQ(Leap.GetTicks(), 630874244967890000);
    EXPECT_EQ(Leap.GetYear(), 2000);
    EXPECT_EQ(Leap.GetMonth(), 2);
    EXPECT_EQ(Leap.GetDay(), 29);
    EXPECT_EQ(Leap.GetHour(), 12);
    EXPECT_EQ(Leap.GetMinute(), 34);
    EXPECT_EQ(Leap.GetSecond(), 56);
    EXPECT_EQ(Leap.GetMillisecond(), 789);
    // Subtracting midnight leaves the time of day: 12:34:56.789 is 45,296.789 seconds, or
    // 452,967,890,000 ticks.
    EXPECT_EQ((Leap - FDateTime(2000, 2, 29)).GetTicks(), 452967890000);
    EXPECT_LT(FDateTime(2000, 2, 29), Leap);
}

TEST(FDateTimeTest, EveryDayOfTheCalendarFollowsTheLast)
{
    // Ticks counted independently of the class: one day is added for each date that Validate
    // accepts, so a wrong month length or leap year puts every later date out of step.
    int64 Expected = 0;
    for (int32 Year = 1; Year <= 9999; ++Year)
    {
        for (int32 Month = 1; Month <= 12; ++Month)
        {
            // Validate ends the loop by refusing the day after a month's last, so it must refuse
            // day 29, 30, 31 or 32 as the month demands.
            for (int32 Day = 1; FDateTime::Validate(Year, Month, Day, 0, 0, 0, 0); ++Day)
            {
                const FDateTime Date(Year, Month, Day);
                // ASSERT rather than EXPECT, since one slip would otherwise repeat as a failure
                // for millions of dates.
                ASSERT_EQ(Date.GetTicks(), Expected) << Year << '-' << Month << '-' << Day;
                ASSERT_EQ(Date.GetYear(), Year);
                ASSERT_EQ(Date.GetMonth(), Month);
                ASSERT_EQ(Date.GetDay(), Day);
                Expected += ETimespan::TicksPerDay;
            }
        }
    }
    EXPECT_EQ(Expected, FDateTime(9999, 12, 31).GetTicks() + ETimespan::TicksPerDay);
}

TEST(FDateTimeTest, ValidateFields)
{
    struct FCase
    {
        int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
        bool bValid;
    };
    // 2000 is a leap year because 400 divides it; 1900 is not, since 100 divides it and 400 does
    // not.
    const FCase Cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},    {2000, 2, 29, 0, 0, 0, 0, true},
        {1900, 2, 29, 0, 0, 0, 0, false},   {2023, 2, 29, 0, 0, 0, 0, false},
        {2023, 4, 31, 0, 0, 0, 0, false},   {2023, 12, 31, 23, 59, 59, 999, true},
        {0, 1, 1, 0, 0, 0, 0, false},       {10000, 1, 1, 0, 0, 0, 0, false},
        {2023, 0, 1, 0, 0, 0, 0, false},    {2023, 13, 1, 0, 0, 0, 0, false},
        {2023, 1, 0, 0, 0, 0, 0, false},    {2023, 1, 1, 24, 0, 0, 0, false},
        {2023, 1, 1, 0, 60, 0, 0, false},   {2023, 1, 1, 0, 0, 60, 0, false},
        {2023, 1, 1, 0, 0, 0, 1000, false}, {2023, 1, 1, -1, 0, 0, 0, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FDateTime::Validate(Case.Year, Case.Month, Case.Day, Case.Hour, Case.Minute, Case.Second,
                                      Case.Millisecond),
                  Case.bValid)
            << Case.Year << '-' << Case.Month << '-' << Case.Day << ' ' << Case.Hour << ':' << Case.Minute
            << ':' << Case.Second << '.' << Case.Millisecond;
    }
}

TEST(FDateTimeTest, FromUnixTimestamp)
{
    EXPECT_EQ(FDateTime::FromUnixTimestamp(0), FDateTime(1970, 1, 1));
    EXPECT_EQ(FDateTime::FromUnixTimestamp(1709294400), FDateTime(2024, 3, 1, 12));
    // The negative count is the same 719,162 days at 86,400 seconds each, which reaches back to
    // the first tick.
    EXPECT_EQ(FDateTime::FromUnixTimestamp(-62135596800), FDateTime(1, 1, 1));
    // Far outside the calendar the ticks saturate instead of overflowing.
    EXPECT_EQ(FDateTime::FromUnixTimestamp(INT64_MAX).GetTicks(), INT64_MAX);
    EXPECT_EQ(FDateTime::FromUnixTimestamp(INT64_MIN).GetTicks(), INT64_MIN);
}

TEST(FDateTimeTest, FromUnixTimestampSaturatesOnlyWhereTheTicksEnd)
{
    // Seconds since year one are the Unix seconds plus 62,135,596,800; a tick count holds
    // INT64_MIN / 10^7 to INT64_MAX / 10^7 whole seconds.
    const struct
    {
        // The last four rows sit on the edges: 860201606885 + 62135596800 = 922337203685 seconds,
        // which still fits once multiplied by 10^7, and one second more does not. The second row
        // would overflow if it were multiplied before the offset is added, yet its sum fits, so
        // the range has to be judged on the sum.
        int64 Seconds;
        int64 Ticks;
    } Cases[] = {
        {-860201606886, (-860201606886 + 62135596800) * ETimespan::TicksPerSecond},
        {-922337203686, (-922337203686 + 62135596800) * ETimespan::TicksPerSecond},
        {-984472800485, -9223372036850000000},
        {-984472800486, INT64_MIN},
        {860201606885, 9223372036850000000},
        {860201606886, INT64_MAX},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FDateTime::FromUnixTimestamp(Case.Seconds).GetTicks(), Case.Ticks) << Case.Seconds;
    }
}

TEST(FDateTimeTest, MinAndMaxValueBoundTheCalendar)
{
    EXPECT_EQ(FDateTime::MinValue(), FDateTime(1, 1, 1));
    EXPECT_EQ(FDateTime::MaxValue().ToIso8601(), FString(TEXT("9999-12-31T23:59:59.999")));
    // MaxValue is the last tick of the last millisecond, 9,999 ticks beyond what the millisecond
    // field can express.
    EXPECT_EQ(FDateTime::MaxValue().GetTicks() - FDateTime(9999, 12, 31, 23, 59, 59, 999).GetTicks(),
              ETimespan::TicksPerMillisecond - 1);
}

TEST(FDateTimeTest, Iso8601BothWays)
{
    const FDateTime Date(2024, 3, 1, 7, 5, 9, 42);
    EXPECT_EQ(Date.ToIso8601(), FString(TEXT("2024-03-01T07:05:09.042")));
    EXPECT_EQ(FDateTime(1, 1, 1).ToIso8601(), FString(TEXT("0001-01-01T00:00:00.000")));
    // A single argument is a tick count, so this is one tick before year one. It has no calendar
    // date, and its text is empty.
    EXPECT_EQ(FDateTime(-1).ToIso8601(), FString());

    FDateTime Parsed;
    ASSERT_TRUE(FDateTime::ParseIso8601(Date.ToIso8601(), Parsed));
    EXPECT_EQ(Parsed, Date);
    ASSERT_TRUE(FDateTime::ParseIso8601(FString(TEXT("2000-02-29T23:59:59")), Parsed));
    EXPECT_EQ(Parsed, FDateTime(2000, 2, 29, 23, 59, 59));

    const TCHAR* Rejected[] = {
        TEXT(""),
        TEXT("2024-3-01T00:00:00"),
        TEXT("2024-02-30T00:00:00"),
        TEXT("2024-01-01 00:00:00"),
        TEXT("2024-01-01T00:00:00Z"),
        TEXT("2024-01-01T00:00:00.12"),
        TEXT("2024-01-01T00:00:00.1234"),
        TEXT("2024-01-01T24:00:00"),
        TEXT("+024-01-01T00:00:00"),
        TEXT("0000-01-01T00:00:00"),
    };
    for (const TCHAR* Text : Rejected)
    {
        // Set afresh for each text, so that the comparison below shows a failed parse leaves its
        // output untouched.
        Parsed = Date;
        EXPECT_FALSE(FDateTime::ParseIso8601(FString(Text), Parsed)) << testing::PrintToString(FString(Text));
        EXPECT_EQ(Parsed, Date);
    }
}

TEST(FDateTimeTest, NowIsLocalUtcNowIsUtcBothInMilliseconds)
{
    // The three clocks are read one after another, not at one instant, hence the two-second
    // tolerance further down.
    const FDateTime Utc = FDateTime::UtcNow();
    const FDateTime Local = FDateTime::Now();
    const time_t Seconds = ::time(nullptr);
    tm Parts{};
    ASSERT_NE(::localtime_r(&Seconds, &Parts), nullptr);

    EXPECT_EQ(Utc.GetTicks() % ETimespan::TicksPerMillisecond, 0);
    EXPECT_EQ(Local.GetTicks() % ETimespan::TicksPerMillisecond, 0);
    // tm_gmtoff is the local zone's distance east of UTC in seconds, with daylight saving
    // included.
    const int64 Offset = static_cast<int64>(Parts.tm_gmtoff) * ETimespan::TicksPerSecond;
    EXPECT_NEAR(static_cast<double>((Local - Utc).GetTicks() - Offset), 0.0, 2.0 * ETimespan::TicksPerSecond);
    // Present-day tick counts exceed 2^53, so the doubles round them, but by far less than the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(Utc.GetTicks()),
                static_cast<double>(FDateTime::FromUnixTimestamp(Seconds).GetTicks()),
                2.0 * ETimespan::TicksPerSecond);
}
