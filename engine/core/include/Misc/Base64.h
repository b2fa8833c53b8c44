#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CoreTypes.h"

enum class EBase64Mode
{
    Standard,
};

// Base64 of RFC 4648 with the standard alphabet, padded with "=", no line breaks.
struct FBase64
{
    static FString Encode(const uint8* Source, uint32 Length, EBase64Mode Mode = EBase64Mode::Standard);
    static FString Encode(const TArray<uint8>& Source, EBase64Mode Mode = EBase64Mode::Standard);

    // Every "=" at the end is dropped (any number of them); every other character must be in the
    // standard alphabet; a remainder of one character after the last full group of four fails. On
    // failure Dest is emptied and the result is false.
    static bool Decode(const FString& Source, TArray<uint8>& Dest, EBase64Mode Mode = EBase64Mode::Standard);
};
