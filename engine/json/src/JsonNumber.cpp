#include "JsonNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace JsonNumber
{
namespace
{
bool IsDigitAt(std::u16string_view Text, size_t Pos)
{
    return Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9';
}

size_t SkipDigits(std::u16string_view Text, size_t Pos)
{
    while (IsDigitAt(Text, Pos))
    {
        ++Pos;
    }
    return Pos;
}

// Whether a valid number text that from_chars found out of range is too large rather than too small:
// its decimal order of magnitude, the exponent plus the place of the first non-zero digit, is positive. The
// exponent saturates, so no digit count can overflow the sum.
bool IsOverflow(std::string_view Ascii)
{
    const size_t ExpAt = Ascii.find_first_of("eE");
    const std::string_view Mantissa = Ascii.substr(0, ExpAt);
    long long Exponent = 0;
    if (ExpAt != std::string_view::npos)
    {
        size_t Pos = ExpAt + 1;
        const bool Negative = Ascii[Pos] == '-';
        if (Ascii[Pos] == '-' || Ascii[Pos] == '+')
        {
            ++Pos;
        }
        for (; Pos < Ascii.size(); ++Pos)
        {
            Exponent = std::min(Exponent * 10 + (Ascii[Pos] - '0'), 1'000'000'000'000LL);
        }
        Exponent = Negative ? -Exponent : Exponent;
    }
    const size_t Start = Mantissa[0] == '-' ? 1 : 0;
    const size_t Point = std::min(Mantissa.find('.'), Mantissa.size());
    const size_t FirstNonZero = Mantissa.find_first_not_of("0.", Start);
    if (FirstNonZero == std::string_view::npos)
    {
        return false; // zero never overflows
    }
    const long long Order = FirstNonZero < Point ? static_cast<long long>(Point - FirstNonZero - 1)
                                                 : -static_cast<long long>(FirstNonZero - Point);
    return Order + Exponent > 0;
}
} // namespace

FScan Scan(std::u16string_view Text, size_t Start)
{
    size_t Pos = Start;
    if (Pos < Text.size() && Text[Pos] == u'-')
    {
        ++Pos;
    }
    if (!IsDigitAt(Text, Pos))
    {
        return {Pos, "a digit"};
    }
    if (Text[Pos] == u'0')
    {
        ++Pos;
        if (IsDigitAt(Text, Pos))
        {
            return {Pos, "no digit after a leading zero"};
        }
    }
    else
    {
        Pos = SkipDigits(Text, Pos);
    }
    if (Pos < Text.size() && Text[Pos] == u'.')
    {
        ++Pos;
        if (!IsDigitAt(Text, Pos))
        {
            return {Pos, "a digit after the decimal point"};
        }
        Pos = SkipDigits(Text, Pos);
    }
    if (Pos < Text.size() && (Text[Pos] == u'e' || Text[Pos] == u'E'))
    {
        ++Pos;
        if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-'))
        {
            ++Pos;
        }
        if (!IsDigitAt(Text, Pos))
        {
            return {Pos, "a digit in the exponent"};
        }
        Pos = SkipDigits(Text, Pos);
    }
    return {Pos, nullptr};
}

double ToDouble(std::u16string_view Text)
{
    // The grammar admits ASCII only, so narrowing each code unit is exact.
    std::string Ascii(Text.begin(), Text.end());
    double Value = 0.0;
    const auto [End, Error] = std::from_chars(Ascii.data(), Ascii.data() + Ascii.size(), Value);
    static_cast<void>(End);
    if (Error == std::errc::result_out_of_range)
    {
        Value = IsOverflow(Ascii) ? std::numeric_limits<double>::infinity() : 0.0;
        return Ascii[0] == '-' ? -Value : Value;
    }
    return Value;
}
} // namespace JsonNumber
