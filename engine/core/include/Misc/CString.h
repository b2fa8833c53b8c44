#pragma once

#include "CoreTypes.h"

// The C runtime's decimal text to int conversion: skips leading white space (FChar::IsWhitespace),
// takes one optional "+" or "-", reads decimal digits up to the first non-digit, and gives 0 when
// there is no digit. Values beyond the 32-bit range saturate at INT32_MAX or INT32_MIN. A null
// pointer reads as the empty text.
int32 _wtoi(const TCHAR* Text);
