/*
 * Pins down how LoadChannelIni turns the bytes of a file into a map, from decoding and line
 * splitting to the rules for sections, keys and values. Text cases are written as UTF-8 and
 * encoding cases as raw bytes; both go through LoadText and compare EntriesOf with a list, so
 * entry order and the letter case of keys count too. The later tests cover paths that cannot be
 * read, binary content and file sizes. A refused file has no signal of its own: it shows as an
 * empty map.
 */
#include "ChannelTestFiles.h"
#include "LauncherChannelConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace
{
struct FIniCase
{
    // Used as the test's name suffix, so it must be unique within its instantiation and made of
    // letters and digits.
    const char* Label;
    std::u16string Text;
    // Listed in the map's iteration order, since the comparison is made element by element.
    FEntryList Expected;
};

void PrintTo(const FIniCase& Case, std::ostream* Os)
{
    *Os << Case.Label;
}

// The bytes come as a string_view, which carries its own length, so content with NULs in it
// reaches the file whole.
TMap<FString, FString> LoadText(const FTempFolder& Folder, std::string_view Bytes)
{
    Folder.Write("Channel.ini", Bytes);
    return LoadChannelIni(Folder.Path("Channel.ini"));
}

class LoadChannelIniCases : public ::testing::TestWithParam<FIniCase>
{
};

TEST_P(LoadChannelIniCases, YieldsTheSectionEntries)
{
    FTempFolder Folder;
    EXPECT_EQ(EntriesOf(LoadText(Folder, ChannelTestBytes::Utf8(GetParam().Text))), GetParam().Expected);
}

// The section opens when the whole trimmed line is "[Channel]" in any letter case. Another header
// closes it, even a near miss such as "[ Channel ]": in BadHeaderClosesOpenSection the
// GameArguments line after it is dropped. A later "[Channel]" opens the section again and adds to
// the same map, so PatchBaseUrl is kept next to Name.
INSTANTIATE_TEST_SUITE_P(
    Headers, LoadChannelIniCases,
    ::testing::Values(
        FIniCase{"LowerCaseHeader", u"[channel]\nName=Beta\n", {{u"Name", u"Beta"}}},
        FIniCase{"UpperCaseHeader", u"[CHANNEL]\nName=Beta\n", {{u"Name", u"Beta"}}},
        FIniCase{"HeaderLineIsTrimmed", u"  \t[Channel]  \nName=Beta\n", {{u"Name", u"Beta"}}},
        FIniCase{"InnerSpacesInHeaderDoNotOpen", u"[ Channel ]\nName=Beta\n", {}},
        FIniCase{"CommentAfterHeaderDoesNotOpen", u"[Channel] ; x\nName=Beta\n", {}},
        FIniCase{"OtherSectionName", u"[Channels]\nName=Beta\n[Chan]\nGameArguments=-x\n", {}},
        FIniCase{"BadHeaderClosesOpenSection",
                 u"[Channel]\nName=Beta\n[ Channel ]\nGameArguments=-x\n[Channel]\nPatchBaseUrl=http://h/\n",
                 {{u"Name", u"Beta"}, {u"PatchBaseUrl", u"http://h/"}}},
        FIniCase{"TwoChannelSectionsAroundAnother",
                 u"[Channel]\nName=Beta\n[Other]\nGameArguments=-other\nName=Other\n[Channel]\n"
                 u"PatchBaseUrl=http://h/\n",
                 {{u"Name", u"Beta"}, {u"PatchBaseUrl", u"http://h/"}}},
        FIniCase{"EntriesBeforeFirstHeaderIgnored",
                 u"Name=Early\nGameArguments=-early\n[Channel]\nName=Beta\n",
                 {{u"Name", u"Beta"}}},
        FIniCase{"NoHeaderAtAll", u"Name=Beta\nPatchBaseUrl=http://h/\n", {}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// The first "=" splits the line, so "GameArguments=-a=1 -b" keeps "-a=1 -b" as its value. White
// space is trimmed around key and value, including the no-break space U+00A0, but stays inside a
// key. A line without "=" is skipped, while one that starts with "=" is stored under the empty
// key.
INSTANTIATE_TEST_SUITE_P(
    Keys, LoadChannelIniCases,
    ::testing::Values(
        // The replacing entry keeps its place and takes the later key's letter case.
        FIniCase{"KeyCaseReplacesInPlace",
                 u"[Channel]\nname=a\nGameArguments=-x\nNAME=b\n",
                 {{u"NAME", u"b"}, {u"GameArguments", u"-x"}}},
        FIniCase{"InnerSpacesStayInKey",
                 u"[Channel]\nPatch Base Url=http://h/\n",
                 {{u"Patch Base Url", u"http://h/"}}},
        FIniCase{"SpacesAroundEquals",
                 u"[Channel]\nName = Beta\nGameArguments\t=\t-x\n",
                 {{u"Name", u"Beta"}, {u"GameArguments", u"-x"}}},
        FIniCase{
            "AllWhiteSpaceKindsTrimmed", u"[Channel]\n\v\fName \v= \f Beta\u00A0\t\n", {{u"Name", u"Beta"}}},
        FIniCase{
            "FirstEqualsSplits", u"[Channel]\nGameArguments=-a=1 -b\n", {{u"GameArguments", u"-a=1 -b"}}},
        FIniCase{"LineWithoutEqualsSkipped", u"[Channel]\nJustText\nName=Beta\n", {{u"Name", u"Beta"}}},
        FIniCase{"EmptyKeyIsStored", u"[Channel]\n=orphan\n", {{u"", u"orphan"}}},
        FIniCase{
            "NonAsciiKept", u"[Channel]\nName=B\u00EAta \U0001F680\n", {{u"Name", u"B\u00EAta \U0001F680"}}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Trimming comes first, then at most one quote is taken from each end, whether or not the other
// end has one. So ""Beta"" keeps an inner pair, and a lone quote leaves an empty value. Spaces
// within the quotes survive because no second trim follows. An empty value is still an entry and
// replaces an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadChannelIniCases,
    ::testing::Values(
        FIniCase{"BothQuotes", u"[Channel]\nName=\"Beta\"\n", {{u"Name", u"Beta"}}},
        FIniCase{"SpaceInsideQuotesKept", u"[Channel]\nName=\" Beta\"\n", {{u"Name", u" Beta"}}},
        FIniCase{"QuotesAfterTrim", u"[Channel]\nName=  \" Beta \"  \n", {{u"Name", u" Beta "}}},
        FIniCase{"OnlyLeadingQuote", u"[Channel]\nName=\"Beta\n", {{u"Name", u"Beta"}}},
        FIniCase{"OnlyTrailingQuote", u"[Channel]\nName=Beta\"\n", {{u"Name", u"Beta"}}},
        FIniCase{"LoneQuote", u"[Channel]\nName=\"\n", {{u"Name", u""}}},
        FIniCase{"TwoQuotes", u"[Channel]\nName=\"\"\n", {{u"Name", u""}}},
        FIniCase{"OnlyOnePairRemoved", u"[Channel]\nName=\"\"Beta\"\"\n", {{u"Name", u"\"Beta\""}}},
        FIniCase{"InnerQuotesStay",
                 u"[Channel]\nGameArguments=-p \"a b\" -q\n",
                 {{u"GameArguments", u"-p \"a b\" -q"}}},
        FIniCase{"EmptyValue", u"[Channel]\nName=\n", {{u"Name", u""}}},
        FIniCase{"LaterEmptyDuplicateReplaces", u"[Channel]\nName=Beta\nNAME=\n", {{u"NAME", u""}}},
        FIniCase{"LaterDuplicateInSecondSection",
                 u"[Channel]\nName=Beta\n[x]\n[channel]\nname=Gamma\n",
                 {{u"name", u"Gamma"}}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// A ";" or "#" starts a comment where it is the first character after leading white space. Later
// in the line it belongs to the value, so "Name=Beta ; note" yields "Beta ; note". Comment lines
// leave the state of the section as it was, and a header inside a comment does not open it.
INSTANTIATE_TEST_SUITE_P(
    Comments, LoadChannelIniCases,
    ::testing::Values(
        FIniCase{
            "WholeLineComments", u"[Channel]\n;Name=Semi\n   ; Name=Spaced\n#Name=Hash\n\t# Name=Tab\n", {}},
        FIniCase{"CommentBeforeHeaderKeepsSectionClosed", u"; [Channel]\nName=Beta\n", {}},
        FIniCase{"CommentsDoNotCloseSection",
                 u"[Channel]\n; note\nName=Beta\n# more\nGameArguments=-x\n",
                 {{u"Name", u"Beta"}, {u"GameArguments", u"-x"}}},
        FIniCase{"SemicolonAfterTextIsValue", u"[Channel]\nName=Beta ; note\n", {{u"Name", u"Beta ; note"}}},
        FIniCase{"HashAfterTextIsValue", u"[Channel]\nName=Beta # note\n", {{u"Name", u"Beta # note"}}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

struct FEncodingCase
{
    const char* Label;
    // A std::string rather than a character pointer, because UTF-16 bytes contain NULs that would
    // end a C string early.
    std::string Bytes;
    FEntryList Expected;
};

void PrintTo(const FEncodingCase& Case, std::ostream* Os)
{
    *Os << Case.Label;
}

class LoadChannelIniEncodings : public ::testing::TestWithParam<FEncodingCase>
{
};

TEST_P(LoadChannelIniEncodings, DecodesTheFile)
{
    FTempFolder Folder;
    EXPECT_EQ(EntriesOf(LoadText(Folder, GetParam().Bytes)), GetParam().Expected);
}

using namespace ChannelTestBytes;
// The letter U+00EA makes a wrong decoding visible: it is C3 AA in UTF-8 but EA 00 in
// little-endian UTF-16. The CRLF line ends must not leave a "\r" in the values.
const std::u16string SampleText = u"[Channel]\r\nName=B\u00EAta\r\nPatchBaseUrl=http://h/\r\n";
const FEntryList SampleEntries = {{u"Name", u"B\u00EAta"}, {u"PatchBaseUrl", u"http://h/"}};

// The two NUL bytes in Utf16NulEndsText form a single UTF-16 unit. They follow an even number of
// bytes, so the units after them stay aligned and GameArguments is missing because of the NUL
// alone.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LoadChannelIniEncodings,
    ::testing::Values(FEncodingCase{"Utf8", Utf8(SampleText), SampleEntries},
                      FEncodingCase{"Utf8WithBom", Utf8Bom + Utf8(SampleText), SampleEntries},
                      FEncodingCase{"Utf16LeWithBom", Utf16LeBom + Utf16(SampleText, true), SampleEntries},
                      FEncodingCase{"Utf16BeWithBom", Utf16BeBom + Utf16(SampleText, false), SampleEntries},
                      // Without a mark, UTF-16 reads as UTF-8 full of NULs: nothing matches "[Channel]".
                      FEncodingCase{"Utf16LeWithoutBom", Utf16(SampleText, true), {}},
                      FEncodingCase{"Utf16BeWithoutBom", Utf16(SampleText, false), {}},
                      // An odd byte count makes the mark ill-formed UTF-8, so the first line is no header.
                      FEncodingCase{"Utf16LeOddByte", Utf16LeBom + Utf16(SampleText, true) + "x", {}},
                      FEncodingCase{"Utf16BeOddByte", Utf16BeBom + Utf16(SampleText, false) + "x", {}},
                      // A NUL ends UTF-16 text; what follows it is not read.
                      FEncodingCase{"Utf16NulEndsText",
                                    Utf16LeBom + Utf16(u"[Channel]\nName=Beta\n", true) +
                                        std::string(2, '\0') + Utf16(u"\nGameArguments=-x\n", true),
                                    {{u"Name", u"Beta"}}},
                      // Only one mark is dropped; a second one is text, so the first line is no header.
                      FEncodingCase{"Utf8BomTwice", Utf8Bom + Utf8Bom + Utf8(SampleText), {}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST(LoadChannelIniTest, LineEndsGiveTheSameEntries)
{
    const FEntryList Expected = {
        {u"Name", u"Beta"}, {u"GameArguments", u"-x"}, {u"PatchBaseUrl", u"http://h/"}};
    // The list holds character pointers; copying each into a std::string is what lets the + below
    // join it to the literals.
    for (const std::string LineEnd : {"\n", "\r", "\r\n"})
    {
        SCOPED_TRACE(::testing::PrintToString(LineEnd));
        FTempFolder Folder;
        // The doubled line end makes an empty line, which must add no entry, and the last entry
        // has no line end at all.
        const std::string Text = "[Channel]" + LineEnd + "Name=Beta" + LineEnd + LineEnd +
                                 "GameArguments=-x" + LineEnd + "PatchBaseUrl=http://h/";
        EXPECT_EQ(EntriesOf(LoadText(Folder, Text)), Expected);
    }
    // Mixes the three kinds in one file. In "\n\r\n" the pair after the first line feed counts as
    // one line end, which leaves an empty line between the entries.
    FTempFolder Mixed;
    EXPECT_EQ(
        EntriesOf(LoadText(Mixed, "[Channel]\rName=Beta\n\r\nGameArguments=-x\r\nPatchBaseUrl=http://h/\n")),
        Expected);
}

TEST(LoadChannelIniTest, UnreadablePathsGiveAnEmptyMap)
{
    FTempFolder Folder;
    EXPECT_TRUE(LoadChannelIni(Folder.Path("Missing.ini")).IsEmpty());
    EXPECT_TRUE(LoadChannelIni(FString()).IsEmpty());

    // A folder under the file's name exists but has no content to read, and must give the same
    // result as a missing file.
    std::filesystem::create_directory(Folder.Native("Channel.ini"));
    EXPECT_TRUE(LoadChannelIni(Folder.Path("Channel.ini")).IsEmpty());

    // A file that opens and holds nothing also gives an empty map, so a caller cannot tell it from
    // a missing one.
    Folder.Write("Empty.ini", "");
    EXPECT_TRUE(LoadChannelIni(Folder.Path("Empty.ini")).IsEmpty());
}

TEST(LoadChannelIniTest, FileWithoutReadPermission)
{
    FTempFolder Folder;
    Folder.Write("Channel.ini", "[Channel]\nName=Beta\n");
    // The permission has to go after the file is written and before it is loaded, which is why
    // LoadText, doing both in one step, is not used here.
    ASSERT_EQ(::chmod(Folder.Native("Channel.ini").c_str(), 0), 0);
    const FEntryList Entries = EntriesOf(LoadChannelIni(Folder.Path("Channel.ini")));
    // Root reads past the mode bits; any other user is refused and gets nothing.
    if (::geteuid() == 0)
    {
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        EXPECT_EQ(Entries, (FEntryList{{u"Name", u"Beta"}}));
    }
    else
    {
        EXPECT_TRUE(Entries.empty());
    }
}

TEST(LoadChannelIniTest, BinaryJunkDoesNotHideLaterEntries)
{
    // The fixed seed makes each run produce the same bytes, so a failure can be repeated.
    std::mt19937 Random(4);
    std::string Junk(1 << 20, '\0');
    for (char& Byte : Junk)
    {
        Byte = static_cast<char>(Random() & 0xFF);
    }
    Junk[0] = '\0'; // keep it from starting with a UTF-16 byte-order mark
    FTempFolder Folder;
    // The line end in front of the header closes the last junk line. It must be recognised
    // whatever bytes come before it, even a UTF-8 sequence cut short, or the header would be lost
    // in that line.
    const TMap<FString, FString> Entries = LoadText(Folder, Junk + "\n[Channel]\nName=Beta\n");
    // Stops the test here when the entry is missing, since the next line dereferences the pointer.
    ASSERT_NE(Entries.Find(FString(TEXT("Name"))), nullptr);
    EXPECT_EQ(*Entries.Find(FString(TEXT("Name"))), FString(TEXT("Beta")));
}

TEST(LoadChannelIniTest, MultiMegabyteLineIsOneValue)
{
    const std::string LongValue(3 << 20, 'x');
    FTempFolder Folder;
    const TMap<FString, FString> Entries =
        LoadText(Folder, "[Channel]\nName=" + LongValue + "\nGameArguments=-x\n" + LongValue);
    // The second long run at the end of the file has no "=", so it is skipped and two entries
    // remain. The whole file is a little over 6 MiB, so MaxChannelFileBytes has to stay above that
    // for this test to pass.
    ASSERT_EQ(Entries.Num(), 2);
    // FindRef gives an empty string for a missing key, so a lost entry shows up as length 0
    // instead of 3145728.
    EXPECT_EQ(Entries.FindRef(FString(TEXT("Name"))).Len(), static_cast<int32>(LongValue.size()));
    EXPECT_EQ(Entries.FindRef(FString(TEXT("GameArguments"))), FString(TEXT("-x")));
}

TEST(LoadChannelIniTest, ManyEntriesKeepTheLastOfEachKey)
{
    std::string Text = "[Channel]\n";
    for (int Index = 0; Index < 100000; ++Index)
    {
        Text += "Key" + std::to_string(Index) + "=value of a moderately long line " + std::to_string(Index) +
                "\n";
        // Repeated in each round, so this one key is replaced 99999 times between the insertions
        // of new keys.
        Text += "Name=Beta" + std::to_string(Index) + "\n";
    }
    FTempFolder Folder;
    const TMap<FString, FString> Entries = LoadText(Folder, Text);
    // 100000 different numbered keys plus the single Name.
    EXPECT_EQ(Entries.Num(), 100001);
    EXPECT_EQ(Entries.FindRef(FString(TEXT("Name"))), FString(TEXT("Beta99999")));
}

TEST(LoadChannelIniTest, FileLongerThanAChannelFileCanBeGivesAnEmptyMap)
{
    FTempFolder Folder;
    // Lines of nothing but line ends cost the most memory per byte once split.
    Folder.Write("Channel.ini", "[Channel]\nName=Beta\n" + std::string(MaxChannelFileBytes, '\n'));
    // The header and the Name line take 20 bytes, so the file is 20 bytes over the limit. They are
    // valid entries at the very start, so an empty map shows that the file is refused as a whole
    // and not cut off at the limit.
    EXPECT_TRUE(LoadChannelIni(Folder.Path("Channel.ini")).IsEmpty());
    // Up to the limit the file is read as usual.
    Folder.Write("Channel.ini",
                 "[Channel]\nName=Beta\nGameArguments=" + std::string(MaxChannelFileBytes - 35, 'x'));
    // The text before the filler is 34 bytes long, so with MaxChannelFileBytes - 35 filler
    // characters the file ends one byte below the limit.
    EXPECT_EQ(LoadChannelIni(Folder.Path("Channel.ini")).FindRef(FString(TEXT("Name"))),
              FString(TEXT("Beta")));
}

TEST(LoadChannelIniTest, FileTooLargeToLoadGivesAnEmptyMap)
{
    FTempFolder Folder;
    Folder.Write("Channel.ini", "[Channel]\nName=Beta\n");
    // Sparse, so the test costs no disk space; the loader refuses files of 2 GiB or more.
    std::filesystem::resize_file(Folder.Native("Channel.ini"), std::uintmax_t(1) << 31);
    // The size is 2147483648 bytes, one more than an int32 can hold; the shift is done in
    // uintmax_t because it would overflow an int. The file still begins with a valid entry, so a
    // partial read would show up as a map that is not empty.
    EXPECT_TRUE(LoadChannelIni(Folder.Path("Channel.ini")).IsEmpty());
}
} // namespace
