/*
 * Feeds exact bytes through the text loaders, one giving a whole string and the other an array of
 * lines. Tables cover byte order marks, UTF-16 in both orders, malformed UTF-8, NULs and line
 * ends. The remaining tests cover what must be refused, files whose announced size is wrong, and a
 * file large enough to need many reads. Results are filled with stale content beforehand, so that
 * a loader which leaves old data behind is caught.
 */
#include "Misc/FileHelper.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace std::string_literals;

namespace
{
struct FTextCase
{
    const char* What;
    // Carries its own length, so NULs count. Entries containing a NUL need the s suffix, because a
    // plain literal would be cut at the first one.
    std::string Bytes;
    FString Expected;
};

struct FLinesCase
{
    const char* What;
    std::string Bytes;
    TArray<FString> Expected;
};

FString S(const TCHAR* Text)
{
    return FString(Text);
}

// Both loaders refuse the path and leave their result empty, whatever it held before.
void ExpectBothLoadsRefuse(const FString& Path)
{
    // Starts out filled, since an empty string would pass the check below even if the loader never
    // touched it.
    FString Text(TEXT("stale"));
    EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *Path));
    EXPECT_TRUE(Text.IsEmpty());
    TArray<FString> Lines{S(TEXT("stale"))};
    EXPECT_FALSE(FFileHelper::LoadFileToStringArray(Lines, *Path));
    EXPECT_TRUE(Lines.IsEmpty());
}
} // namespace

TEST(FFileHelperTest, LoadFileToStringDecodingTable)
{
    // Some literals are split because a hex escape swallows following hex digits: "\xBF" joined to
    // "a" would be read as one escape. Odd lengths cannot be UTF-16, so FF FE 41 is read as UTF-8,
    // where FF and FE each become "?". A malformed sequence such as ED A0 80 gives a single "?".
    // F0 9F 98 80 is U+1F600, stored as the pair D83D DE00.
    const FTextCase Cases[] = {
        {"empty", "", FString()},
        {"plain UTF-8", "Link \xC3\xA9", S(TEXT("Link \u00E9"))},
        {"UTF-8 mark dropped",
         "\xEF\xBB\xBF"
         "a",
         S(TEXT("a"))},
        {"only a UTF-8 mark", "\xEF\xBB\xBF", FString()},
        {"second UTF-8 mark kept",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         S(TEXT("\uFEFFa"))},
        {"UTF-16LE", "\xFF\xFE\x41\x00"s, S(TEXT("A"))},
        {"UTF-16BE", "\xFE\xFF\x00\x41"s, S(TEXT("A"))},
        {"only a UTF-16 mark", "\xFF\xFE", FString()},
        {"odd length after FF FE is UTF-8", "\xFF\xFE\x41", S(TEXT("??A"))},
        {"odd length after FE FF is UTF-8", "\xFE\xFF\x41", S(TEXT("??A"))},
        {"UTF-16LE keeps NUL and line ends",
         "\xFF\xFE"
         "A\0\0\0\r\0\n\0"s,
         Units({u'A', 0, u'\r', u'\n'})},
        {"UTF-16LE surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, Units({0xD83D, 0xDE00})},
        {"UTF-16BE above 255", "\xFE\xFF\x20\xAC"s, S(TEXT("\u20AC"))},
        {"four UTF-8 bytes become a pair", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
        {"malformed UTF-8",
         "a\xC0\x80"
         "b\xED\xA0\x80",
         S(TEXT("a?b?"))},
        {"line ends stay", "x\r\ny", S(TEXT("x\r\ny"))},
        {"UTF-8 NUL stays", "a\0b"s, Units({u'a', 0, u'b'})},
        {"even length without mark", "AB", S(TEXT("AB"))},
    };
    FTempFolder Dir{"vellamor-core"};
    int32 Index = 0;
    for (const FTextCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FString Path = Dir.Write("text" + std::to_string(Index++), Case.Bytes);
        FString Result(TEXT("stale"));
        EXPECT_TRUE(FFileHelper::LoadFileToString(Result, *Path));
        EXPECT_EQ(Result, Case.Expected);
        // The same bytes go straight to the decoder, so file and memory must agree, including on
        // dropping the mark.
        EXPECT_EQ(FFileHelper::DecodeText(reinterpret_cast<const uint8*>(Case.Bytes.data()),
                                          static_cast<int64>(Case.Bytes.size())),
                  Case.Expected);
    }
}

TEST(FFileHelperTest, LoadFileToStringArraySplitsLinesAndStopsUtf16AtNul)
{
    // CR LF counts as one line end, but LF CR as two, with an empty line between. In UTF-16 a NUL
    // ends the text, unlike in LoadFileToString, which keeps it: a, LF, NUL, b gives just "a",
    // with no empty line for the NUL. In UTF-8 a NUL is an ordinary character.
    const FLinesCase Cases[] = {
        {"empty", "", {}},
        {"LF", "a\nb", {S(TEXT("a")), S(TEXT("b"))}},
        {"CR", "a\rb", {S(TEXT("a")), S(TEXT("b"))}},
        {"CR LF", "a\r\nb\r\n", {S(TEXT("a")), S(TEXT("b"))}},
        {"final line end adds no line", "a\n", {S(TEXT("a"))}},
        {"empty lines kept",
         "a\n\nb\r\rc\r\n\r\nd",
         {S(TEXT("a")), S(TEXT("")), S(TEXT("b")), S(TEXT("")), S(TEXT("c")), S(TEXT("")), S(TEXT("d"))}},
        {"LF CR is two line ends", "a\n\rb", {S(TEXT("a")), S(TEXT("")), S(TEXT("b"))}},
        {"only a line end", "\r\n", {S(TEXT(""))}},
        {"white space kept", " a \t\n", {S(TEXT(" a \t"))}},
        {"UTF-8 mark", "\xEF\xBB\xBF[Channel]\r\nName=Beta", {S(TEXT("[Channel]")), S(TEXT("Name=Beta"))}},
        {"UTF-16LE", "\xFF\xFE[\0C\0]\0\r\0\n\0x\0"s, {S(TEXT("[C]")), S(TEXT("x"))}},
        {"UTF-16BE", "\xFE\xFF\0[\0C\0]\0\r\0x"s, {S(TEXT("[C]")), S(TEXT("x"))}},
        {"NUL ends UTF-16LE text",
         "\xFF\xFE"
         "a\0\n\0\0\0b\0\n\0c\0"s,
         {S(TEXT("a"))}},
        {"NUL ends UTF-16BE text", "\xFE\xFF\0a\0\0\0b"s, {S(TEXT("a"))}},
        {"NUL in UTF-8 is a character", "a\0b\nc"s, {Units({u'a', 0, u'b'}), S(TEXT("c"))}},
        {"odd length after FF FE", "\xFF\xFE\x41", {S(TEXT("??A"))}},
    };
    FTempFolder Dir{"vellamor-core"};
    int32 Index = 0;
    for (const FLinesCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FString Path = Dir.Write("lines" + std::to_string(Index++), Case.Bytes);
        // The stale entry has to be replaced, not appended to; the case of an empty file would
        // show it.
        TArray<FString> Lines{S(TEXT("stale"))};
        EXPECT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *Path));
        EXPECT_EQ(Lines, Case.Expected);
    }
}

TEST(FFileHelperTest, LoadersFailOnWhatIsNoReadableFile)
{
    FTempFolder Dir{"vellamor-core"};
    std::filesystem::create_directory(Dir.Native("folder"));
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. Both have
    // to be refused for what they are, or the test would hang or fill memory.
    ASSERT_EQ(::mkfifo(Dir.Native("fifo").c_str(), 0600), 0);
    const FString Cases[] = {
        Dir.Path("folder"), Dir.Path("missing"), FString(), Dir.Path("fifo"), FString(TEXT("/dev/zero")),
    };
    for (const FString& Path : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Path));
        ExpectBothLoadsRefuse(Path);
    }
    FString Text;
    // A null path is an ordinary failure, not a crash.
    EXPECT_FALSE(FFileHelper::LoadFileToString(Text, nullptr));
}

TEST(FFileHelperTest, RefusesFilesOfTwoGibibytesOrMore)
{
    FTempFolder Dir{"vellamor-core"};
    // The size set below is 2,147,483,648 bytes, one more than an int32 can hold. off_t(1) widens
    // the value before the shift, which would not fit in an int.
    const FString Path = Dir.Write("huge", "");
    // A sparse file: its size counts, not the space it takes.
    ASSERT_EQ(::truncate(Dir.Native("huge").c_str(), off_t(1) << 31), 0);
    ExpectBothLoadsRefuse(Path);
}

TEST(FFileHelperTest, ReadsPastTheAnnouncedSize)
{
    // Files under /proc announce a size of 0 and still hold text.
    FString Status;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Status, TEXT("/proc/self/status")));
    // The kernel puts "Name:" on the first line, so this shows that the text was read from its
    // start.
    EXPECT_TRUE(Status.StartsWith(FString(TEXT("Name:")), ESearchCase::CaseSensitive));
    TArray<FString> Lines;
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, TEXT("/proc/self/status")));
    EXPECT_GT(Lines.Num(), 5);
}

TEST(FFileHelperTest, LargeFileReadsWhole)
{
    // Many lines across many read chunks, in UTF-16LE so every byte pair counts.
    std::string Bytes = "\xFF\xFE";
    std::u16string Expected;
    constexpr int32 LineCount = 200'000;
    for (int32 Index = 0; Index < LineCount; ++Index)
    {
        const std::string Line = "line " + std::to_string(Index) + "\r\n";
        for (char Char : Line)
        {
            // Low byte first, then a zero high byte: the little-endian form of an ASCII character.
            // In all this makes nearly 5 MB, and a byte lost or doubled between two reads would
            // garble everything after it.
            Bytes.push_back(Char);
            Bytes.push_back('\0');
            Expected.push_back(static_cast<TCHAR>(Char));
        }
    }
    FTempFolder Dir{"vellamor-core"};
    const FString Path = Dir.Write("large", Bytes);
    FString Text;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Path));
    // The string keeps each CR LF, while the array below drops them.
    EXPECT_EQ(Text, FString(Expected));
    TArray<FString> Lines;
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *Path));
    // The file ends with a line end, so an exact count also shows that no empty line is added. It
    // must hold before the last element is read.
    ASSERT_EQ(Lines.Num(), LineCount);
    EXPECT_EQ(Lines[LineCount - 1], FString::Printf(TEXT("line %d"), LineCount - 1));
}
