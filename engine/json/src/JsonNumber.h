#pragma once

// The JSON number grammar, shared by the reader and by numbers made from text.

#include <cstddef>
#include <string_view>

namespace JsonNumber
{
struct FScan
{
    size_t End = 0;              // one past the number, or the position of the offending code unit
    const char* Error = nullptr; // what was expected there; null when a number was found
};

// Scans -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? from Start, stopping at the first code unit
// that cannot continue it.
FScan Scan(std::u16string_view Text, size_t Start);

// The nearest double to a text that Scan accepted whole; out of range gives a signed infinity or zero.
double ToDouble(std::u16string_view Text);
} // namespace JsonNumber
