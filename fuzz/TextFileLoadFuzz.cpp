// The streamed text-file load against the whole-buffer decoding of the same bytes:
//  - each input, written as a file of its own, loads to exactly FFileHelper::DecodeText of its bytes,
//    and a limit below its length refuses it with nothing loaded;
//  - the piece decoder, fed the bytes after the byte-order-mark decision in pieces cut at points drawn
//    from the input, leaves at most four bytes for the next piece, takes everything when told the
//    piece is the last, and gives the same text as the whole decoding.

#include "FuzzCheck.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "StreamedTextLoad.h"
#include "TextFileEncoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
const std::string& FilePath()
{
    static const std::string Path = []
    {
        std::string Template = "/tmp/vellamor-text-file-fuzz-XXXXXX";
        FUZZ_CHECK(::mkdtemp(Template.data()) != nullptr);
        return Template + "/text.txt";
    }();
    return Path;
}

// The cut points come from the bytes themselves, so a finding replays with the same pieces. Short
// pieces put sequences across cuts; PieceLimit 0 draws each length anew.
std::u16string DecodeInPieces(const uint8_t* Data, size_t Size, size_t PieceLimit)
{
    uint32_t Seed = 2166136261u;
    for (size_t Index = 0; Index < Size; ++Index)
    {
        Seed = (Seed ^ Data[Index]) * 16777619u;
    }
    std::minstd_rand Random(Seed | 1u);
    std::u16string Text;
    std::string Held;
    size_t Next = 0;
    while (Next < Size)
    {
        const size_t Piece = PieceLimit != 0 ? PieceLimit : 1 + Random() % 16;
        const size_t Count = std::min(Size - Next, Piece);
        Held.append(reinterpret_cast<const char*>(Data) + Next, Count);
        Next += Count;
        if (Next == Size)
        {
            break;
        }
        const size_t Taken = StreamedTextLoad::DecodeUtf8Piece(reinterpret_cast<const uint8*>(Held.data()),
                                                               Held.size(), false, Text);
        FUZZ_CHECK(Taken <= Held.size());
        FUZZ_CHECK(Held.size() - Taken <= 4);
        Held.erase(0, Taken);
    }
    const size_t Taken = StreamedTextLoad::DecodeUtf8Piece(reinterpret_cast<const uint8*>(Held.data()),
                                                           Held.size(), true, Text);
    FUZZ_CHECK(Taken == Held.size());
    return Text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Expected = FFileHelper::DecodeText(Data, static_cast<int64>(Size));

    {
        std::ofstream Out(FilePath(), std::ios::binary | std::ios::trunc);
        Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        FUZZ_CHECK(Out.good());
    }
    const FString Path = FPaths::FromNativePath(FilePath());
    FString Loaded;
    FUZZ_CHECK(StreamedTextLoad::LoadFileToString(Loaded, *Path, FFileHelper::MaxLoadableFileBytes - 1));
    FUZZ_CHECK(Loaded == Expected);
    if (Size > 0)
    {
        FString Refused(TEXT("stale"));
        FUZZ_CHECK(!StreamedTextLoad::LoadFileToString(Refused, *Path, static_cast<int64>(Size) - 1));
        FUZZ_CHECK(Refused.IsEmpty());
    }

    // A UTF-16 file never reaches the piece decoder; every other one does, after its UTF-8 mark.
    using namespace TextFileEncoding;
    if (Utf16MarkAt(Data, Size) != EUtf16Mark::None && IsUtf16Length(Size))
    {
        return 0;
    }
    const size_t Skip = Utf8MarkLength(Data, Size);
    for (const size_t PieceLimit : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5)})
    {
        FUZZ_CHECK(DecodeInPieces(Data + Skip, Size - Skip, PieceLimit) == Expected.View());
    }
    return 0;
}
