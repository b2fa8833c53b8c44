#include "StreamedTextLoad.h"

#include "Containers/StringConv.h"
#include "HAL/PlatformFile.h"
#include "Misc/FileHelper.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace
{
// Small enough that a piece and its text stay in the processor's caches while they are decoded.
constexpr size_t PieceBytes = 256 * 1024;
// A UTF-8 sequence is at most four bytes, so at most four wait for the next piece.
constexpr size_t MaxCarried = 4;

bool IsContinuation(uint8 Byte)
{
    return (Byte & 0xC0) == 0x80;
}

bool StartsWithUtf16Mark(const uint8* Bytes, size_t Count)
{
    return Count >= 2 && ((Bytes[0] == 0xFF && Bytes[1] == 0xFE) || (Bytes[0] == 0xFE && Bytes[1] == 0xFF));
}

// Reads until Buffer holds Count bytes or the file ends; the bytes read, or -1 when reading failed.
int64 ReadUpTo(IFileHandle& File, uint8* Buffer, size_t Count)
{
    size_t Filled = 0;
    while (Filled < Count)
    {
        const int64 Got = File.ReadSome(Buffer + Filled, static_cast<int64>(Count - Filled));
        if (Got < 0)
        {
            return -1;
        }
        if (Got == 0)
        {
            break;
        }
        Filled += static_cast<size_t>(Got);
    }
    return static_cast<int64>(Filled);
}

// A file that may be UTF-16 is decided by its whole length, known only at its end: such files are
// read whole and decoded at once. Bytes holds what was read already; Announced is the size the file
// gave, which the buffer is sized to first.
bool LoadWhole(FString& Result, IFileHandle& File, std::vector<uint8> Bytes, int64 Announced, int64 MaxBytes)
{
    size_t Used = Bytes.size();
    for (;;)
    {
        Bytes.resize(std::max(static_cast<size_t>(Announced), Used + PieceBytes));
        const int64 Got = ReadUpTo(File, Bytes.data() + Used, Bytes.size() - Used);
        if (Got < 0)
        {
            return false;
        }
        Used += static_cast<size_t>(Got);
        if (static_cast<int64>(Used) > MaxBytes)
        {
            return false;
        }
        if (Used < Bytes.size())
        {
            break;
        }
    }
    Result = FFileHelper::DecodeText(Bytes.data(), static_cast<int64>(Used));
    return true;
}
} // namespace

size_t StreamedTextLoad::DecodeUtf8Piece(const uint8* Bytes, size_t Count, bool bFinal, std::u16string& Out)
{
    size_t Cut = Count;
    if (!bFinal)
    {
        for (size_t Back = 1; Back <= MaxCarried && Back <= Count; ++Back)
        {
            if (!IsContinuation(Bytes[Count - Back]))
            {
                Cut = Count - Back;
                break;
            }
        }
    }
    if (Cut > 0)
    {
        const FString Text =
            StringConv::FromUtf8(std::string_view(reinterpret_cast<const char*>(Bytes), Cut));
        Out.append(Text.View());
    }
    return Cut;
}

bool StreamedTextLoad::LoadFileToString(FString& Result, const TCHAR* Filename, int64 MaxBytes)
{
    Result.Empty();
    std::unique_ptr<IFileHandle> File(FPlatformFileManager::Get().GetPlatformFile().OpenRead(Filename));
    if (!File)
    {
        return false;
    }
    // The size is a hint (files under /proc announce 0): the file is read to its end either way.
    const int64 Announced = File->Size();
    if (Announced < 0 || Announced > MaxBytes)
    {
        return false;
    }
    std::unique_ptr<uint8[]> Buffer(new uint8[MaxCarried + PieceBytes]);
    int64 Got = ReadUpTo(*File, Buffer.get(), PieceBytes);
    if (Got < 0 || Got > MaxBytes)
    {
        return false;
    }
    if (StartsWithUtf16Mark(Buffer.get(), static_cast<size_t>(Got)))
    {
        return LoadWhole(Result, *File, std::vector<uint8>(Buffer.get(), Buffer.get() + Got), Announced,
                         MaxBytes);
    }
    // UTF-8, whatever the length: a leading mark is dropped.
    size_t Skip = 0;
    if (Got >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF)
    {
        Skip = 3;
    }
    std::u16string Text;
    // One unit per byte at most; pages of the reservation that the text never reaches are never used.
    Text.reserve(static_cast<size_t>(Announced));
    int64 Total = Got;
    size_t Held = static_cast<size_t>(Got) - Skip;
    std::memmove(Buffer.get(), Buffer.get() + Skip, Held);
    // ReadUpTo stops short only at the end of the file.
    bool bEnded = Got < static_cast<int64>(PieceBytes);
    while (!bEnded)
    {
        const size_t Taken = DecodeUtf8Piece(Buffer.get(), Held, /*bFinal=*/false, Text);
        const size_t Carried = Held - Taken;
        std::memmove(Buffer.get(), Buffer.get() + Taken, Carried);
        Got = ReadUpTo(*File, Buffer.get() + Carried, PieceBytes);
        Total += Got;
        if (Got < 0 || Total > MaxBytes)
        {
            return false;
        }
        Held = Carried + static_cast<size_t>(Got);
        bEnded = Got < static_cast<int64>(PieceBytes);
    }
    DecodeUtf8Piece(Buffer.get(), Held, /*bFinal=*/true, Text);
    Result = FString(std::move(Text));
    return true;
}
