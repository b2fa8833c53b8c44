#include "Misc/FileHelper.h"

#include "Containers/StringConv.h"
#include "HAL/PlatformFile.h"
#include "StreamedTextLoad.h"
#include "TextFileEncoding.h"
#include "WholeFileOpen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr size_t ReadChunk = 1 << 16;

// Reads a whole regular file through the current platform file, which opens nothing else (a folder, a
// pipe, a device), so a read can neither block on a pipe nor run on forever on a device. The size is
// taken as a hint only: the file is read until its end, and the buffer grows geometrically so a file
// of any size costs linear time. Files of more than MaxBytes bytes are refused, whatever size they
// announce.
bool ReadWholeFile(const TCHAR* Filename, std::vector<uint8>& OutBytes,
                   int64 MaxBytes = FFileHelper::MaxLoadableFileBytes - 1)
{
    int64 Announced = 0;
    const std::unique_ptr<IFileHandle> File = OpenWholeFile(Filename, MaxBytes, Announced);
    if (!File)
    {
        return false;
    }
    // Read into the announced size first; past it, through a small chunk, so that reaching the end of
    // a file whose size was right costs no extra allocation.
    OutBytes.assign(static_cast<size_t>(Announced), 0);
    size_t Used = 0;
    uint8 Chunk[ReadChunk];
    for (;;)
    {
        const bool bInBuffer = Used < OutBytes.size();
        uint8* Target = bInBuffer ? OutBytes.data() + Used : Chunk;
        const size_t Room = bInBuffer ? OutBytes.size() - Used : sizeof(Chunk);
        const int64 Got = File->ReadSome(Target, static_cast<int64>(Room));
        if (Got < 0)
        {
            OutBytes.clear();
            return false;
        }
        if (Got == 0)
        {
            break;
        }
        if (!bInBuffer)
        {
            OutBytes.insert(OutBytes.end(), Chunk, Chunk + Got);
        }
        Used += static_cast<size_t>(Got);
        if (static_cast<int64>(Used) > MaxBytes)
        {
            OutBytes.clear();
            return false;
        }
    }
    OutBytes.resize(Used);
    return true;
}

FString DecodeUtf16(const uint8* Bytes, int64 Count, bool bLittleEndian, bool bStopAtNul)
{
    // The units after the mark, allocated once; in the host's own byte order they are copied whole.
    size_t Units = static_cast<size_t>((Count - 2) / 2);
    const uint8* First = Bytes + 2;
    std::u16string Text;
    Text.resize(Units);
    constexpr bool bHostLittleEndian = std::endian::native == std::endian::little;
    if (bLittleEndian == bHostLittleEndian)
    {
        std::memcpy(Text.data(), First, Units * sizeof(TCHAR));
    }
    else
    {
        for (size_t Index = 0; Index < Units; ++Index)
        {
            const uint8* Pair = First + 2 * Index;
            Text[Index] = bLittleEndian ? TCHAR(Pair[0] | (Pair[1] << 8)) : TCHAR((Pair[0] << 8) | Pair[1]);
        }
    }
    if (bStopAtNul)
    {
        Text.resize(std::min(Units, Text.find(u'\0')));
    }
    return FString(std::move(Text));
}

FString Decode(const uint8* Bytes, int64 Count, bool bStopAtNul)
{
    using namespace TextFileEncoding;
    const size_t Size = static_cast<size_t>(Count);
    const EUtf16Mark Mark = Utf16MarkAt(Bytes, Size);
    if (Mark != EUtf16Mark::None && IsUtf16Length(Size))
    {
        return DecodeUtf16(Bytes, Count, Mark == EUtf16Mark::LittleEndian, bStopAtNul);
    }
    const size_t Skip = Utf8MarkLength(Bytes, Size);
    return StringConv::FromUtf8(std::string_view(reinterpret_cast<const char*>(Bytes) + Skip, Size - Skip));
}

// Lines end at CR, LF or CR LF. A line end closes its line, so text that ends in one has no empty
// line after it, while an empty line between two line ends is kept.
void SplitLines(const FString& Text, TArray<FString>& OutLines)
{
    const std::u16string_view View = Text.View();
    size_t Start = 0;
    size_t Pos = 0;
    while (Pos < View.size())
    {
        const TCHAR Char = View[Pos];
        if (Char != u'\r' && Char != u'\n')
        {
            ++Pos;
            continue;
        }
        OutLines.Emplace(View.substr(Start, Pos - Start));
        Pos += (Char == u'\r' && Pos + 1 < View.size() && View[Pos + 1] == u'\n') ? 2 : 1;
        Start = Pos;
    }
    if (Start < View.size())
    {
        OutLines.Emplace(View.substr(Start));
    }
}
} // namespace

FString FFileHelper::DecodeText(const uint8* Bytes, int64 Count)
{
    return Count > 0 ? Decode(Bytes, Count, false) : FString();
}

void FFileHelper::DecodeLines(const uint8* Bytes, int64 Count, TArray<FString>& OutLines)
{
    OutLines.Empty();
    if (Count > 0)
    {
        SplitLines(Decode(Bytes, Count, true), OutLines);
    }
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions /*VerifyFlags*/,
                                   uint32 /*ReadFlags*/)
{
    return StreamedTextLoad::LoadFileToString(Result, Filename, MaxLoadableFileBytes - 1);
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename, int64 MaxBytes)
{
    Result.Empty();
    std::vector<uint8> Bytes;
    if (!ReadWholeFile(Filename, Bytes, std::min(MaxBytes, MaxLoadableFileBytes - 1)))
    {
        return false;
    }
    DecodeLines(Bytes.data(), static_cast<int64>(Bytes.size()), Result);
    return true;
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename)
{
    Result.Empty();
    std::vector<uint8> Bytes;
    if (!ReadWholeFile(Filename, Bytes))
    {
        return false;
    }
    Result = TArray<uint8>(Bytes.data(), static_cast<int32>(Bytes.size()));
    return true;
}
