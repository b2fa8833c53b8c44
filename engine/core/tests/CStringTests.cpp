/*
 * Checks _wtoi against a table: leading white space is skipped, one sign is accepted, and ASCII
 * digits are read up to the first other character. Text without a number gives 0, and values out
 * of range stop at the int32 limits.
 */
#include "Misc/CString.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

TEST(WtoiTest, ReadsLikeTheCRuntime)
{
    // Leading zeros must not count towards overflow, which depends on the value and not on the
    // number of digits.
    const std::pair<const TCHAR*, int32> Cases[] = {
        {TEXT("42"), 42},
        {TEXT("  42"), 42},
        {TEXT("\t\n\v\f\r 7"), 7},
        {TEXT("+5"), 5},
        {TEXT("-5"), -5},
        {TEXT("-0"), 0},
        {TEXT("--5"), 0},
        {TEXT("+-5"), 0},
        {TEXT("- 5"), 0},
        {TEXT("12abc"), 12},
        {TEXT("1 2"), 1},
        {TEXT("0x10"), 0},
        {TEXT("abc"), 0},
        {TEXT(""), 0},
        {TEXT("   "), 0},
        {TEXT("\uFF11\uFF12"), 0}, // full-width digits are no digits
        {TEXT("000000000000000000000042"), 42},
        {TEXT("2147483647"), INT32_MAX},
        {TEXT("2147483648"), INT32_MAX},
        {TEXT("99999999999999999999999999"), INT32_MAX},
        {TEXT("-2147483648"), INT32_MIN},
        {TEXT("-2147483649"), INT32_MIN},
        {TEXT("-99999999999999999999999999"), INT32_MIN},
        {TEXT("256"), 256},
        {TEXT("-1"), -1},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        EXPECT_EQ(_wtoi(Text), Expected) << testing::PrintToString(FString(Text));
    }
    EXPECT_EQ(_wtoi(nullptr), 0);
}
