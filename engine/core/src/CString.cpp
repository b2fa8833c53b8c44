#include "Misc/CString.h"

#include "Containers/String.h"

int32 _wtoi(const TCHAR* Text)
{
    if (Text == nullptr)
    {
        return 0;
    }
    while (FChar::IsWhitespace(*Text))
    {
        ++Text;
    }
    bool bNegative = false;
    if (*Text == u'+' || *Text == u'-')
    {
        bNegative = *Text == u'-';
        ++Text;
    }
    // The magnitude stops growing once it is past every 32-bit value, so long digit runs cannot
    // overflow; the remaining digits are still read.
    constexpr int64 Cap = int64(INT32_MAX) + 1;
    int64 Magnitude = 0;
    for (; FChar::IsDigit(*Text); ++Text)
    {
        if (Magnitude <= Cap)
        {
            Magnitude = Magnitude * 10 + (*Text - u'0');
        }
    }
    const int64 Value = bNegative ? -Magnitude : Magnitude;
    if (Value > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (Value < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32>(Value);
}
