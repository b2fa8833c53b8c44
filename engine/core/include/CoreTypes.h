#pragma once

// Fixed-width types and text macros with the engine's names.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;

// One UTF-16 code unit, as on Windows.
using TCHAR = char16_t;
using ANSICHAR = char;
using UTF8CHAR = char8_t;

#define TEXT(x) u##x

#define INDEX_NONE (-1)

// A failed check is a programming error inside the system, never a reaction to outside input.
[[noreturn]] void FailCheck(const char* Expr, const char* File, int Line);
#define check(expr) ((expr) ? (void)0 : FailCheck(#expr, __FILE__, __LINE__))
