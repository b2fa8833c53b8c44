/*
 * Holds piecewise text decoding to the result of decoding the same bytes in one call. The first
 * test drives DecodeUtf8Piece directly, carrying the bytes it did not take into the next piece;
 * the second goes through LoadFileToString with files of about 3 MiB and compares against
 * DecodeText. RandomUtf8ish feeds both with mostly broken sequences. The seeds are fixed, so a
 * failing input comes back on the next run.
 */
#include "StreamedTextLoad.h"

#include "CoreTestUtil.h"
#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace
{
// Bytes that make every kind of sequence likely: ASCII, continuation bytes, two-, three- and
// four-byte leads, and the bytes that can never start one.
std::string RandomUtf8ish(std::mt19937& Random, size_t Count)
{
    static const uint8 Pool[] = {0x41, 0x0A, 0x80, 0x8F, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x82, 0xAC, 0x98};
    std::string Bytes(Count, '\0');
    for (char& Byte : Bytes)
    {
        Byte = static_cast<char>(Pool[Random() % sizeof(Pool)]);
    }
    return Bytes;
}
} // namespace

TEST(StreamedTextLoadTest, PiecesDecodeExactlyAsTheWholeDoes)
{
    std::mt19937 Random(11);
    for (int Round = 0; Round < 2000; ++Round)
    {
        const std::string Bytes = RandomUtf8ish(Random, 1 + Random() % 64);
        const FString Whole = StringConv::FromUtf8(Bytes);
        std::u16string Text;
        std::string Held;
        size_t Next = 0;
        while (Next < Bytes.size())
        {
            // Pieces are 1 to 8 bytes, short enough to cut many sequences in two; the minimum
            // keeps the last piece inside Bytes.
            const size_t Count = std::min(Bytes.size() - Next, size_t(1 + Random() % 8));
            Held.append(Bytes, Next, Count);
            Next += Count;
            // With false, more input may follow, so an unfinished sequence can stay untaken: after
            // E2 82 the decoder may wait for AC. Text is appended to across calls.
            const size_t Taken = StreamedTextLoad::DecodeUtf8Piece(
                reinterpret_cast<const uint8*>(Held.data()), Held.size(), false, Text);
            ASSERT_LE(Held.size() - Taken, 4u);
            Held.erase(0, Taken);
        }
        // The last call passes true, so a sequence still unfinished must now be decoded as it
        // stands. It runs even when Held is empty.
        StreamedTextLoad::DecodeUtf8Piece(reinterpret_cast<const uint8*>(Held.data()), Held.size(), true,
                                          Text);
        ASSERT_EQ(FString(Text), Whole) << testing::PrintToString(Bytes);
    }
}

TEST(StreamedTextLoadTest, LargeFilesLoadAsTheirWholeDecoding)
{
    std::mt19937 Random(7);
    // Text across many pieces, with characters of every length landing on piece boundaries, and
    // random bytes between them.
    std::string Utf8;
    while (Utf8.size() < 3 * 1024 * 1024)
    {
        Utf8 += "line \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 ";
        Utf8 += RandomUtf8ish(Random, Random() % 7);
        Utf8 += "\r\n";
    }
    // The marks are two bytes, so adding "x" to an even Utf8 makes the file length odd, while the
    // mask drops an odd last byte to make it even. The short case needs the s suffix to keep its
    // NUL, giving four bytes.
    const struct
    {
        const char* What;
        std::string Bytes;
    } Cases[] = {
        {"UTF-8", Utf8},
        {"UTF-8 after a mark", "\xEF\xBB\xBF" + Utf8},
        {"odd length after FF FE is UTF-8", "\xFF\xFE" + Utf8 + (Utf8.size() % 2 == 0 ? "x" : "")},
        {"UTF-16LE", "\xFF\xFE" + Utf8.substr(0, Utf8.size() & ~size_t(1))},
        {"UTF-16BE", "\xFE\xFF" + Utf8.substr(0, Utf8.size() & ~size_t(1))},
        {"odd length after FE FF is UTF-8", "\xFE\xFF" + Utf8 + (Utf8.size() % 2 == 0 ? "x" : "")},
        {"a short UTF-16LE file", "\xFF\xFEx\0"s},
    };
    FTempFolder Dir;
    int Index = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FString Path = Dir.Write("large" + std::to_string(Index++), Case.Bytes);
        FString Loaded;
        ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Path));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text; the trace
        // names the case.
        EXPECT_TRUE(Loaded == FFileHelper::DecodeText(reinterpret_cast<const uint8*>(Case.Bytes.data()),
                                                      static_cast<int64>(Case.Bytes.size())));
    }
}
