#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

// Whole-file text loading. Files of 2^31 bytes or more are refused: the result stays empty and the
// loader returns false.
struct FFileHelper
{
    enum class EHashOptions
    {
        None,
    };

    // Reads the whole file and decodes it: an even-length file starting FF FE is UTF-16LE, FE FF is
    // UTF-16BE (the mark is dropped, each following pair is one code unit); every other file, an
    // odd-length one starting FF FE or FE FF included, is UTF-8 with a leading EF BB BF dropped. False
    // when the file cannot be opened or read; the result then stays empty.
    static bool LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags = EHashOptions::None,
                                 uint32 ReadFlags = 0);

    // Reads the whole file and splits it into lines ending at CR, LF or CR LF (line ends dropped).
    // Encodings as LoadFileToString, except that in UTF-16 text a NUL code unit ends the text. True
    // also for an empty file.
    static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);

    // The decoders behind the two loaders, for bytes already in memory.
    static FString DecodeText(const uint8* Bytes, int64 Count);
    static void DecodeLines(const uint8* Bytes, int64 Count, TArray<FString>& OutLines);
};
