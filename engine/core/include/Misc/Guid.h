#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"

enum class EGuidFormats
{
    // 32 upper-case hexadecimal digits: A, B, C and D, eight digits each.
    Digits,
    // "%08X-%04X-%04X-%04X-%04X%08X" of A, B>>16, B&0xFFFF, C>>16, C&0xFFFF, D.
    DigitsWithHyphens,
};

struct FGuid
{
    uint32 A = 0;
    uint32 B = 0;
    uint32 C = 0;
    uint32 D = 0;

    FGuid() = default;
    FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

    // A new random GUID from the operating system's cryptographic random source.
    static FGuid NewGuid();

    bool IsValid() const { return (A | B | C | D) != 0; }
    FString ToString(EGuidFormats Format = EGuidFormats::Digits) const;
    bool operator==(const FGuid&) const = default;
};
