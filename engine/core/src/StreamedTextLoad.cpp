#include "StreamedTextLoad.h"

#include "Containers/StringConv.h"
#include "HAL/PlatformFile.h"
#include "Misc/FileHelper.h"
#include "TextFileEncoding.h"
#include "WholeFileOpen.h"

#include <algorithm>
#include <bit>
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

// Text after a UTF-16 mark is read straight into the string's own storage, so it is held once. Whether
// it is UTF-16 at all depends on the file's whole length, known only at its end: an odd length makes
// it UTF-8 after all. First holds the bytes read so far, mark included.
bool LoadUtf16(FString& Result, IFileHandle& File, const uint8* First, size_t FirstCount, int64 Announced,
               int64 MaxBytes)
{
    const bool bLittleEndian =
        TextFileEncoding::Utf16MarkAt(First, FirstCount) == TextFileEncoding::EUtf16Mark::LittleEndian;
    size_t Filled = FirstCount - 2;
    std::u16string Units(std::max(static_cast<size_t>(Announced) / 2, Filled / 2 + 1), u'\0');
    std::memcpy(Units.data(), First + 2, Filled);
    for (;;)
    {
        if (Filled == Units.size() * sizeof(TCHAR))
        {
            Units.resize(Units.size() + PieceBytes / sizeof(TCHAR));
        }
        const size_t Room = Units.size() * sizeof(TCHAR) - Filled;
        const int64 Got = ReadUpTo(File, reinterpret_cast<uint8*>(Units.data()) + Filled, Room);
        if (Got < 0)
        {
            return false;
        }
        Filled += static_cast<size_t>(Got);
        if (static_cast<int64>(Filled) + 2 > MaxBytes)
        {
            return false;
        }
        if (static_cast<size_t>(Got) < Room)
        {
            break;
        }
    }
    if (!TextFileEncoding::IsUtf16Length(Filled))
    {
        std::vector<uint8> Bytes(First, First + 2);
        const uint8* Raw = reinterpret_cast<const uint8*>(Units.data());
        Bytes.insert(Bytes.end(), Raw, Raw + Filled);
        Result = FFileHelper::DecodeText(Bytes.data(), static_cast<int64>(Bytes.size()));
        return true;
    }
    Units.resize(Filled / sizeof(TCHAR));
    if (bLittleEndian != (std::endian::native == std::endian::little))
    {
        for (TCHAR& Unit : Units)
        {
            Unit = static_cast<TCHAR>((Unit << 8) | (Unit >> 8));
        }
    }
    Result = FString(std::move(Units));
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
        // Decoded in place at the end of the text: the room for the piece is the only extra touch, and
        // it is made while the piece's bytes are still in the caches. Within the caller's reservation
        // nothing is allocated or moved.
        const size_t Used = Out.size();
        Out.resize(Used + Cut);
        const size_t Written = StringConv::FromUtf8Into(
            std::string_view(reinterpret_cast<const char*>(Bytes), Cut), Out.data() + Used);
        Out.resize(Used + Written);
    }
    return Cut;
}

bool StreamedTextLoad::LoadFileToString(FString& Result, const TCHAR* Filename, int64 MaxBytes)
{
    Result.Empty();
    int64 Announced = 0;
    const std::unique_ptr<IFileHandle> File = OpenWholeFile(Filename, MaxBytes, Announced);
    if (!File)
    {
        return false;
    }
    std::unique_ptr<uint8[]> Buffer(new uint8[MaxCarried + PieceBytes]);
    int64 Got = ReadUpTo(*File, Buffer.get(), PieceBytes);
    if (Got < 0 || Got > MaxBytes)
    {
        return false;
    }
    if (TextFileEncoding::Utf16MarkAt(Buffer.get(), static_cast<size_t>(Got)) !=
        TextFileEncoding::EUtf16Mark::None)
    {
        return LoadUtf16(Result, *File, Buffer.get(), static_cast<size_t>(Got), Announced, MaxBytes);
    }
    // UTF-8, whatever the length: a leading mark is dropped.
    const size_t Skip = TextFileEncoding::Utf8MarkLength(Buffer.get(), static_cast<size_t>(Got));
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
