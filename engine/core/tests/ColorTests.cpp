/*
 * Checks how linear float colours become 8-bit ones, with the sRGB curve and without it. A table
 * of inputs and expected bytes covers clamping, rounding and NaN, and both the failing input and
 * the mismatched bytes are printed.
 */
#include "Math/Color.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace
{
struct FColorCase
{
    FLinearColor Linear;
    FColor Expected;
};
} // namespace

// The casts to int make channels print as numbers; a byte-sized channel would come out as a
// character.
static std::ostream& operator<<(std::ostream& Out, const FColor& Color)
{
    return Out << '(' << int(Color.R) << ',' << int(Color.G) << ',' << int(Color.B) << ',' << int(Color.A)
               << ')';
}

TEST(FLinearColorTest, ToFColorWithSrgb)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // Alpha skips the curve: at 0.5 the colours encode to 188, while alpha is 0.5 x 255 = 127.5,
    // rounded to 128.
    const FColorCase Cases[] = {
        {FLinearColor(1, 0, 0, 1), FColor(255, 0, 0, 255)},
        {FLinearColor(0.5f, 0.5f, 0.5f, 0.5f), FColor(188, 188, 188, 128)},
        {FLinearColor(0.2f, 0.1f, 0, 1), FColor(124, 89, 0, 255)},
        {FLinearColor(2, -1, 0.5f, 3), FColor(255, 0, 188, 255)},
        {FLinearColor(0, 0, 0, 0), FColor(0, 0, 0, 0)},
        // Below 0.0031308 the curve is linear: 0.001 x 12.92 x 255 = 3.29.
        {FLinearColor(0.001f, 0.0031308f, 1, 0.001f), FColor(3, 10, 255, 0)},
        {FLinearColor(NaN, 1, NaN, NaN), FColor(0, 255, 0, 0)},
    };
    for (const FColorCase& Case : Cases)
    {
        EXPECT_EQ(Case.Linear.ToFColor(true), Case.Expected)
            << Case.Linear.R << ' ' << Case.Linear.G << ' ' << Case.Linear.B << ' ' << Case.Linear.A;
    }
}

TEST(FLinearColorTest, ToFColorWithoutSrgbOnlyScales)
{
    EXPECT_EQ(FLinearColor(0.5f, 0.2f, 2, -1).ToFColor(false), FColor(128, 51, 255, 0));
}
