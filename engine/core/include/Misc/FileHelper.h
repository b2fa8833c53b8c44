#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/FileManager.h"

#include <vector>

// Whole-file text loading through the current platform file (IPlatformFile::OpenRead). Only regular
// files are read (after following links); a folder, a pipe, a device, a missing or unreadable file,
// and files of 2^31 bytes or more are refused: the result is left empty and the loader returns false.
// A file is read to its end in linear time, whatever size it announces. A relative name resolves
// against the current directory; the empty name is the current directory and so fails.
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
    static bool LoadFileToString(FString& Result, const TCHAR* Filename,
                                 EHashOptions VerifyFlags = EHashOptions::None, uint32 ReadFlags = 0);

    // Reads the whole file and splits it into lines ending at CR, LF or CR LF (line ends dropped).
    // A line end closes its line: text ending in one gives no empty last line, an empty file no
    // line at all. Encodings as LoadFileToString, except that in UTF-16 text a NUL code unit ends the
    // text (a NUL byte in UTF-8 text stays a character). True also for an empty file. A reader that
    // expects a small file passes MaxBytes: a file that turns out longer is refused like one that
    // cannot be read, before its lines take any memory.
    static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename,
                                      int64 MaxBytes = MaxLoadableFileBytes - 1);

    // Reads the whole file as it stands, for readers that decode its bytes by rules of their own.
    // Limits and failures as LoadFileToString.
    static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename);

    enum class EEncodingOptions
    {
        // One byte per code unit when every code unit is below 128 (no byte-order mark); otherwise FF FE
        // and every code unit as two bytes, low byte first (UTF-16LE).
        AutoDetect,
    };

    // Writes String as the whole content of Filename through FileManager's writer: the file holds
    // either its old content or all of the new text, never a part; missing folders on the way are
    // made and stay. False, with the file as it was, when the writer cannot be opened (a folder, the
    // empty path, a read-only file, a folder that cannot be made, a name that holds a NUL) or writing,
    // flushing or putting the file in place fails.
    static bool SaveStringToFile(const FString& String, const FString& Filename,
                                 EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect,
                                 IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
    // The C text of an engine string has already lost what follows a NUL: pass the string itself.
    static bool SaveStringToFile(const FString& String, const TCHAR* Filename,
                                 EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect,
                                 IFileManager* FileManager = &IFileManager::Get(),
                                 uint32 WriteFlags = 0) = delete;

    // The bytes SaveStringToFile writes for String.
    static std::vector<uint8> EncodeText(const FString& String, EEncodingOptions EncodingOptions);

    // Files of this many bytes or more are never loaded: their text would not fit FString's lengths.
    static constexpr int64 MaxLoadableFileBytes = int64(1) << 31;

    // The decoders behind the two loaders, for bytes already in memory. DecodeLines replaces OutLines.
    static FString DecodeText(const uint8* Bytes, int64 Count);
    static void DecodeLines(const uint8* Bytes, int64 Count, TArray<FString>& OutLines);
};
